// The frame's upscale into window pixels, and the changed area that limits each present.
#include "platform/common/upscale.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace sorvane {
namespace {

// Fills a canvas before the call. Its top byte, 0xDE, cannot come from the layouts listed in the
// first test, which give 0 or 0xFF there.
constexpr uint32_t kUntouched = 0xDEADBEEFU;

// Rows lie one after another without gaps. The casts come before the product, so it is worked out
// in size_t; x and y must not be negative.
size_t Index(int x, int y, int width) {
  return static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x);
}

// A frame where every pixel has its own colour, so a misplaced block cannot go unnoticed.
Frame PatternFrame() {
  Frame frame;
  for (int y = 0; y < frame.height; ++y) {
    for (int x = 0; x < frame.width; ++x) {
      // Red repeats every 256 columns, so blue carries the higher bits of x: column 44 has red 44
      // and blue 7, column 300 has red 44 and blue 71.
      frame.pixels[Index(x, y, frame.width)] =
          0xFF000000U | Rgb(static_cast<uint32_t>(x & 0xFF), static_cast<uint32_t>(y),
                            static_cast<uint32_t>((x >> 8) * 64 + 7));
    }
  }
  return frame;
}

struct Canvas {
  Canvas(int w, int h)
      : size{w, h}, pixels(static_cast<size_t>(w) * static_cast<size_t>(h), kUntouched) {}
  // The target points into this canvas's own vector, so it must not outlive the canvas.
  PixelTarget Target() { return {pixels.data(), size.width, size}; }
  uint32_t At(int x, int y) const { return pixels[Index(x, y, size.width)]; }
  Size size;
  std::vector<uint32_t> pixels;
};

// Builds the wanted window pixel straight from the layout. With shifts 0, 8, 16 and no alpha mask,
// red 0x10, green 0x20 and blue 0x30 give 0x00302010. The frame's own alpha is not carried over.
uint32_t Expected(Color c, PixelLayout layout) {
  return (RedOf(c) << layout.redShift) | (GreenOf(c) << layout.greenShift) |
         (BlueOf(c) << layout.blueShift) | layout.alphaMask;
}

TEST(Upscale, EveryLogicalPixelBecomesAnExactBlock) {
  const Frame frame = PatternFrame();
  const std::vector<PixelLayout> layouts = {
      {16, 8, 0, 0},            // XRGB8888, what an X server of depth 24 gives
      {0, 8, 16, 0},            // XBGR8888
      {16, 8, 0, 0xFF000000U},  // ARGB8888 with opaque alpha
  };
  for (int scale = 1; scale <= 4; ++scale) {
    for (const PixelLayout& layout : layouts) {
      Canvas canvas(frame.width * scale, frame.height * scale);
      UpscaleNearest(frame, {0, 0, frame.width, frame.height}, scale, {0, 0}, layout,
                     canvas.Target());
      // Mismatches are counted, so a broken layout gives one failure for each scale and not one
      // for each pixel.
      int wrong = 0;
      for (int y = 0; y < canvas.size.height; ++y) {
        for (int x = 0; x < canvas.size.width; ++x) {
          wrong += canvas.At(x, y) != Expected(frame.At(x / scale, y / scale), layout) ? 1 : 0;
        }
      }
      EXPECT_EQ(wrong, 0) << "scale " << scale << " red shift " << layout.redShift;
    }
  }
}

TEST(Upscale, WritesOnlyTheAreaAtItsOffsetAndNeverOutsideTheTarget) {
  const Frame frame = PatternFrame();
  const int scale = 3;
  const Point offset{5, 2};
  const Rect area{10, 20, 4, 3};
  // With the offset of 5 and 2, the extra size leaves a border of 5 pixels left and right and 2
  // above and below, where a stray write would show.
  Canvas canvas(frame.width * scale + 10, frame.height * scale + 4);
  UpscaleNearest(frame, area, scale, offset, {}, canvas.Target());
  for (int y = 0; y < canvas.size.height; ++y) {
    for (int x = 0; x < canvas.size.width; ++x) {
      // Division rounds toward zero, so x = 3 gives -2 / 3 = 0, a valid-looking column. That is
      // why the left and top edges are tested in window pixels below: the area starts at x = 5 +
      // 30 = 35 and y = 2 + 60 = 62.
      const int lx = (x - offset.x) / scale;
      const int ly = (y - offset.y) / scale;
      const bool inside = x >= offset.x + area.x * scale && y >= offset.y + area.y * scale &&
                          lx < area.x + area.width && ly < area.y + area.height;
      // The frame is read only for inside pixels; in the right and bottom border lx and ly can lie
      // past its edge.
      const uint32_t want = inside ? Expected(frame.At(lx, ly), {}) : kUntouched;
      ASSERT_EQ(canvas.At(x, y), want) << x << "," << y;
    }
  }

  // A target too small for the scaled frame keeps only the blocks that fit wholly.
  Canvas small(10, 7);
  // At scale 3 a 10 x 7 target holds three whole blocks across and two down, so (8, 5) is the last
  // pixel written.
  UpscaleNearest(frame, {0, 0, frame.width, frame.height}, scale, {0, 0}, {}, small.Target());
  EXPECT_EQ(small.At(8, 5), Expected(frame.At(2, 1), {}));
  EXPECT_EQ(small.At(9, 6), kUntouched);  // the block of (3, 2) would overhang
}

// The right and bottom edges are exclusive, and an empty list covers nothing.
bool Covers(const std::vector<Rect>& areas, int x, int y) {
  return std::any_of(areas.begin(), areas.end(), [&](const Rect& r) {
    return x >= r.x && y >= r.y && x < r.x + r.width && y < r.y + r.height;
  });
}

TEST(ChangedAreas, CoverEveryChangedPixelWithFewTightBoxes) {
  const Frame before = PatternFrame();
  EXPECT_TRUE(ChangedAreas(before, before).empty());

  struct Case {
    std::string name;
    std::vector<Point> changed;
    size_t rects;  // how many rectangles the boxes merge into
    int area;      // logical pixels covered in total
  };
  const int lastX = before.width - 1;
  const int lastY = before.height - 1;
  std::vector<Point> block;  // 40 x 19 at (14, 30): across bands, one box
  for (int y = 30; y < 49; ++y) {
    for (int x = 14; x < 54; ++x) {
      block.push_back({x, y});
    }
  }
  // Joined boxes count the unchanged pixels between: columns 40 to 46 make 7. In the merge gap
  // case exactly kChangeMergeGap unchanged pixels lie between the two, which is already too many
  // to join. The diagonal pair in one box would cover 21 x 2 = 42 pixels instead of 2.
  const std::vector<Case> cases = {
      {"one pixel", {{100, 30}}, 1, 1},
      {"the frame's last pixel", {{lastX, lastY}}, 1, 1},
      {"two far apart", {{0, 0}, {300, 150}}, 2, 2},
      {"near in a row: joined", {{40, 100}, {46, 100}}, 1, 7},
      {"a gap of a merge gap: apart", {{40, 100}, {40 + kChangeMergeGap + 1, 100}}, 2, 2},
      {"one column across bands grows one box down", {{40, 6}, {40, 7}, {40, 8}, {40, 9}}, 1, 4},
      {"rows far apart in a column stay apart", {{40, 10}, {40, 50}}, 2, 2},
      {"a block across bands is one exact box", block, 1, 40 * 19},
      {"a thin diagonal is not joined into a square", {{10, 7}, {30, 8}}, 2, 2},
  };
  for (const Case& c : cases) {
    Frame after = before;
    for (const Point& p : c.changed) {
      // Flipping the lowest bit changes the pixel whatever its colour was. A point listed twice in
      // a case would flip back and count as unchanged.
      after.pixels[Index(p.x, p.y, after.width)] ^= 1U;
    }
    const std::vector<Rect> areas = ChangedAreas(before, after);
    EXPECT_EQ(areas.size(), c.rects) << c.name;
    // Overlapping rectangles would be counted twice here, so the sum also catches boxes that cover
    // the same pixel.
    int area = 0;
    for (const Rect& r : areas) {
      area += r.width * r.height;
      EXPECT_LE(r.x + r.width, after.width) << c.name;
      EXPECT_LE(r.y + r.height, after.height) << c.name;
    }
    EXPECT_EQ(area, c.area) << c.name;  // with the rect count: nothing extra
    for (const Point& p : c.changed) {
      EXPECT_TRUE(Covers(areas, p.x, p.y)) << c.name << " " << p.x << "," << p.y;
    }
  }

  // Nothing shown yet: everything is new.
  Frame nothing;
  // Only the pixels are dropped; the width and height stay, so the empty buffer alone has to mark
  // the frame as never shown.
  nothing.pixels.clear();
  const std::vector<Rect> all = ChangedAreas(nothing, before);
  // This has to stop the test on failure, since all[0] is read next.
  ASSERT_EQ(all.size(), 1U);
  EXPECT_EQ(all[0].width, before.width);
  EXPECT_EQ(all[0].height, before.height);
}

}  // namespace
}  // namespace sorvane
