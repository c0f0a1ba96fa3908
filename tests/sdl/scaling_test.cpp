// The window's integer scale, the letterbox placement and the mouse mapped back to logical pixels.
#include "shell/sdl/scaling.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace sorvane {
namespace {

constexpr Size kFrame{422, 217};

TEST(WindowScale, LargestThatFitsThreeQuartersOfTheUsableArea) {
  struct Case {
    Size usable;
    int scale;
  };
  const std::vector<Case> cases = {
      {{1920, 1080}, 3},  // 1440 x 810 of room: 3 x 422 = 1266 fits, 4 x 422 = 1688 does not
      {{1920, 1040}, 3},  // a taskbar takes some height
      {{1280, 1024}, 2},  // 960 / 422 = 2.27
      {{2251, 1158}, 4},  // three quarters is 1688 x 868: four times the frame exactly
      {{2250, 1158}, 3},  // one pixel short in width
      {{3840, 1080}, 3},  // a wide display is limited by its height
      {{3840, 2160}, 6}, {{800, 600}, 1}, {{400, 200}, 1},  // smaller than the frame: still 1
      {{0, 0}, 1},                                          // a display that reports nothing
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ChooseWindowScale(c.usable, kFrame), c.scale)
        << c.usable.width << " x " << c.usable.height;
  }
}

TEST(Placement, ScalesToTheRealDrawableAndCentresTheRest) {
  // A HiDPI window of 1266 x 651 points with twice the pixels.
  const Placement hiDpi = Placement::Fit({1266, 651}, {2532, 1302}, kFrame);
  EXPECT_EQ(hiDpi.scale, 6);
  EXPECT_EQ(hiDpi.offset.x, 0);
  EXPECT_EQ(hiDpi.offset.y, 0);

  // A drawable a little larger than the scaled frame: black borders split evenly.
  const Placement boxed = Placement::Fit({1280, 660}, {1280, 660}, kFrame);
  EXPECT_EQ(boxed.scale, 3);
  EXPECT_EQ(boxed.offset.x, (1280 - 1266) / 2);
  EXPECT_EQ(boxed.offset.y, (660 - 651) / 2);

  // Smaller than the frame: scale 1, clipped rather than shrunk.
  EXPECT_EQ(Placement::Fit({300, 100}, {300, 100}, kFrame).scale, 1);
}

TEST(MouseMapping, WindowPointsBackToLogicalPixels) {
  struct Case {
    const char* name;
    Placement placement;
    Point window;
    std::optional<Point> logical;
  };
  const Placement three = Placement::Fit({1266, 651}, {1266, 651}, kFrame);
  const Placement hiDpi = Placement::Fit({1266, 651}, {2532, 1302}, kFrame);
  const Placement boxed = Placement::Fit({1280, 660}, {1280, 660}, kFrame);  // offset (7, 4)
  const std::vector<Case> cases = {
      {"origin", three, {0, 0}, Point{0, 0}},
      {"last pixel of the first block", three, {2, 2}, Point{0, 0}},
      {"first pixel of the next block", three, {3, 3}, Point{1, 1}},
      {"the Start entry", three, {364 * 3 + 1, 168 * 3 + 2}, Point{364, 168}},
      {"bottom-right pixel", three, {1265, 650}, Point{421, 216}},
      {"right of the frame", three, {1266, 10}, std::nullopt},
      {"left of the window, as a grab reports it", three, {-1, 10}, std::nullopt},
      {"above the window", three, {10, -2}, std::nullopt},
      {"HiDPI: points are half the pixels", hiDpi, {364 * 3 + 1, 168 * 3}, Point{364, 168}},
      {"HiDPI: bottom-right", hiDpi, {1265, 650}, Point{421, 216}},
      {"letterbox border left", boxed, {6, 100}, std::nullopt},
      {"letterbox border top", boxed, {100, 3}, std::nullopt},
      {"first pixel inside the letterbox", boxed, {7, 4}, Point{0, 0}},
      {"last pixel inside the letterbox", boxed, {7 + 1265, 4 + 650}, Point{421, 216}},
      {"letterbox border right", boxed, {7 + 1266, 100}, std::nullopt},
  };
  for (const Case& c : cases) {
    const std::optional<Point> got = WindowToLogical(c.placement, c.window);
    ASSERT_EQ(got.has_value(), c.logical.has_value()) << c.name;
    if (got) {
      EXPECT_EQ(got->x, c.logical->x) << c.name;
      EXPECT_EQ(got->y, c.logical->y) << c.name;
    }
  }
}

}  // namespace
}  // namespace sorvane
