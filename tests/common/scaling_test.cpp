// The window's integer scale, the letterbox placement and the mouse mapped back to logical pixels.
#include "platform/common/scaling.h"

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

TEST(WindowScale, AskedScaleLoweredToTheLargestWholeWindowThatFits) {
  struct Case {
    int requested;
    Size usable;
    Size decoration;
    int scale;
  };
  const std::vector<Case> cases = {
      {16, {1280, 1024}, {}, 3},        // 1266 x 651 fits, 1688 wide does not
      {16, {1280, 1024}, {20, 40}, 2},  // borders take the 14 pixels the third needed
      {3, {1280, 1024}, {}, 3},         // exactly what was asked
      {2, {3840, 2160}, {}, 2},         // never raised
      {16, {6752, 3472}, {}, 16},       // a screen that holds the largest
      {16, {6751, 3472}, {}, 15},       // one pixel short
      {5, {300, 100}, {}, 1},           // smaller than the frame: still 1
      {4, {0, 0}, {}, 1},               // a display that reports nothing
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FittingScale(c.requested, c.usable, kFrame, c.decoration), c.scale)
        << c.requested << " on " << c.usable.width << " x " << c.usable.height;
  }
  EXPECT_EQ(ScaleLoweredLine(16, 3, {1280, 1024}),
            "sorvane: scale 16 does not fit the screen (1280 x 1024 usable); using 3");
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

TEST(Placement, FullscreenTakesTheLargestIntegerScaleCentredOnBlack) {
  struct Case {
    Size screen;
    int scale;
    Point offset;
  };
  const std::vector<Case> cases = {
      {{1920, 1080}, 4, {(1920 - 1688) / 2, (1080 - 868) / 2}},  // 116, 106
      {{1920, 1200}, 4, {116, (1200 - 868) / 2}},
      {{1366, 768}, 3, {(1366 - 1266) / 2, (768 - 651) / 2}},
      {{1280, 720}, 3, {7, 34}},
      {{2560, 1440}, 6, {(2560 - 2532) / 2, (1440 - 1302) / 2}},
      {{3840, 2160}, 9, {(3840 - 3798) / 2, (2160 - 1953) / 2}},
      {{2560, 1080}, 4, {(2560 - 1688) / 2, 106}},              // ultra-wide: the height decides
      {{1080, 1920}, 2, {(1080 - 844) / 2, (1920 - 434) / 2}},  // portrait: the width decides
      {{844, 434}, 2, {0, 0}},                                  // exactly twice the frame
      {{843, 434}, 1, {(843 - 422) / 2, (434 - 217) / 2}},      // one pixel short
      {{640, 200}, 1, {109, -8}},  // lower than the frame: clipped, still centred
  };
  for (const Case& c : cases) {
    const Placement p = Placement::Fit(c.screen, c.screen, kFrame);
    EXPECT_EQ(p.scale, c.scale) << c.screen.width << " x " << c.screen.height;
    EXPECT_EQ(p.offset.x, c.offset.x) << c.screen.width << " x " << c.screen.height;
    EXPECT_EQ(p.offset.y, c.offset.y) << c.screen.width << " x " << c.screen.height;
  }
}

TEST(MouseMapping, FullscreenPointsBackThroughTheLetterbox) {
  const Placement full = Placement::Fit({1920, 1080}, {1920, 1080}, kFrame);  // 4x at (116, 106)
  // The same screen on a HiDPI desktop that reports half the points.
  const Placement fullHiDpi = Placement::Fit({960, 540}, {1920, 1080}, kFrame);
  struct Case {
    const char* name;
    Placement placement;
    Point window;
    std::optional<Point> logical;
  };
  const std::vector<Case> cases = {
      {"left border", full, {115, 500}, std::nullopt},
      {"top border", full, {500, 105}, std::nullopt},
      {"first block", full, {116, 106}, Point{0, 0}},
      {"end of the first block", full, {119, 109}, Point{0, 0}},
      {"next block", full, {120, 110}, Point{1, 1}},
      {"the Start entry", full, {116 + 364 * 4 + 2, 106 + 168 * 4 + 3}, Point{364, 168}},
      {"last block", full, {116 + 1687, 106 + 867}, Point{421, 216}},
      {"right border", full, {116 + 1688, 500}, std::nullopt},
      {"bottom border", full, {500, 106 + 868}, std::nullopt},
      {"HiDPI first block", fullHiDpi, {58, 53}, Point{0, 0}},
      {"HiDPI the Start entry",
       fullHiDpi,
       {(116 + 364 * 4) / 2 + 1, (106 + 168 * 4) / 2 + 1},
       Point{364, 168}},
      {"HiDPI left border", fullHiDpi, {57, 300}, std::nullopt},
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
