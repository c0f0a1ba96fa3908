// The pixel rules of the picture bitmaps.
#include "toolkit/surface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace sorvane {
namespace {

using Points = std::set<std::pair<int, int>>;

// Scans the whole bitmap and keeps each point whose colour equals c exactly. Because the result is
// a set, a comparison ignores drawing order and fails on a stray pixel as well as on a missing
// one. c must differ from the ground colour, or the ground is collected too.
Points PaintedPoints(const Surface& s, Color c) {
  Points points;
  for (int y = 0; y < s.Height(); ++y) {
    for (int x = 0; x < s.Width(); ++x) {
      if (s.GetPixel(x, y) == c) {
        points.insert({x, y});
      }
    }
  }
  return points;
}

// One line on a 20 x 20 bitmap. The expected set is complete, so anything painted beyond it fails
// the case, and the name tells the cases apart in the failure text.
struct LineCase {
  std::string name;
  double x1, y1, x2, y2;
  Points expected;
};

// A line includes its start and leaves out its end, so a zero-length line paints nothing. Halves
// go to the even neighbour: 2.5 becomes 2, 5.5 becomes 6 and 0.5 becomes 0, which paints x 2 to 5
// in row 0.
TEST(SurfaceLine, PaintsUpToButNotIncludingTheEndPointAndClipsAtTheEdges) {
  const std::vector<LineCase> cases = {
      {"vertical", 5, 1, 5, 15,
       [] {
         Points p;
         // The line runs from y 1 to y 15, and the loop stops at 14 because the end point stays
         // unpainted.
         for (int y = 1; y <= 14; ++y) {
           p.insert({5, y});
         }
         return p;
       }()},
      {"horizontal leftwards", 6, 2, 2, 2, {{6, 2}, {5, 2}, {4, 2}, {3, 2}}},
      {"diagonal", 0, 0, 3, 3, {{0, 0}, {1, 1}, {2, 2}}},
      {"zero length", 4, 4, 4, 4, {}},
      {"one step", 4, 4, 5, 4, {{4, 4}}},
      {"fractional ends round to even", 2.5, 0.5, 5.5, 0.5, {{2, 0}, {3, 0}, {4, 0}, {5, 0}}},
      {"clipped at both edges", -5, 3, 25, 3,
       [] {
         Points p;
         // Both ends lie outside, so the excluded end at x 25 costs no visible pixel and the whole
         // row from 0 to 19 is painted.
         for (int x = 0; x < 20; ++x) {
           p.insert({x, 3});
         }
         return p;
       }()},
  };
  for (const LineCase& c : cases) {
    // A fresh bitmap for each case keeps an earlier line's pixels out of the comparison.
    Surface s(20, 20);
    s.Line(c.x1, c.y1, c.x2, c.y2, kBlue);
    EXPECT_EQ(PaintedPoints(s, kBlue), c.expected) << c.name;
  }
}

// The first LineTo paints x 1 to 3 in row 1 and leaves the pen on its unpainted end (4, 1). The
// second starts there, so it paints that corner and (4, 2) but not its own end (4, 3). Joined
// lines therefore have no gap, and only the last point is missing.
TEST(SurfaceLine, LineToUsesThePenColourAndMovesThePen) {
  Surface s(10, 10);
  s.SetForeColor(kRed);
  MoveToEx(s.Hdc(), 1, 1);
  LineTo(s.Hdc(), 4, 1);
  LineTo(s.Hdc(), 4, 3);
  EXPECT_EQ(PaintedPoints(s, kRed), (Points{{1, 1}, {2, 1}, {3, 1}, {4, 1}, {4, 2}}));
}

TEST(SurfacePixels, GetPixelOutsideIsInvalidAndReadsBackInside) {
  Surface s(300, 185);
  // The last valid pixel is (width - 1, height - 1). Writing and reading it back, next to the
  // failing reads at x 300 and y 185, pins the bounds to the exact pixel.
  s.SetPixel(299, 184, kLightBlue);
  const std::vector<std::pair<int, int>> outside = {{-1, 0}, {0, -1}, {300, 0}, {0, 185}, {-1, -1}};
  for (const auto& [x, y] : outside) {
    EXPECT_EQ(s.GetPixel(x, y), kClrInvalid) << x << "," << y;
  }
  EXPECT_EQ(s.GetPixel(299, 184), kLightBlue);
  EXPECT_EQ(s.GetPixel(0, 0), kBlack);
}

TEST(SurfaceBlit, SrcPaintOrsAndBlacknessBlackens) {
  Surface image(3, 2);
  image.SetPixel(0, 0, kWhite);
  image.SetPixel(1, 0, Rgb(255, 128, 64));
  image.SetPixel(2, 1, Rgb(0, 0, 128));

  Surface field(10, 10);
  // This pixel will face image point (2, 1), whose blue is 128. The two share no bits, so the OR
  // gives 127 | 128 = 255, where a plain copy would leave 128.
  field.SetPixel(7, 5, Rgb(0, 0, 127));
  BitBlt(field.Hdc(), 5, 4, 3, 2, image.Hdc(), 0, 0, RasterOp::kSrcPaint);
  // Over black the image arrives unchanged; over colour the bits mix by OR.
  EXPECT_EQ(field.GetPixel(5, 4), kWhite);
  EXPECT_EQ(field.GetPixel(6, 4), Rgb(255, 128, 64));
  EXPECT_EQ(field.GetPixel(7, 4), kBlack);
  EXPECT_EQ(field.GetPixel(7, 5), Rgb(0, 0, 255));

  // Blackness reads no source, so a null one is accepted. The 2 x 1 area covers only (5, 4) and
  // (6, 4), which is why the mixed pixel at (7, 5) must survive.
  BitBlt(field.Hdc(), 5, 4, 2, 1, nullptr, 0, 0, RasterOp::kBlackness);
  EXPECT_EQ(field.GetPixel(5, 4), kBlack);
  EXPECT_EQ(field.GetPixel(6, 4), kBlack);
  EXPECT_EQ(field.GetPixel(7, 5), Rgb(0, 0, 255));
}

TEST(SurfaceBlit, ClipsAtEveryEdge) {
  Surface image(5, 8, kWhite);
  Surface field(300, 185);
  // The left edge cuts off one of the five columns, and the bottom edge cuts rows 185 to 187 of
  // the eight. That leaves x 0 to 3 and y 180 to 184, or 4 x 5 pixels.
  BitBlt(field.Hdc(), -1, 180, 5, 8, image.Hdc(), 0, 0, RasterOp::kSrcPaint);
  EXPECT_EQ(PaintedPoints(field, kWhite).size(), 4U * 5U);
  EXPECT_EQ(field.GetPixel(0, 180), kWhite);
  EXPECT_EQ(field.GetPixel(3, 184), kWhite);
  EXPECT_EQ(field.GetPixel(4, 184), kBlack);
}

// Reading past the source's edge brings nothing: those target pixels stay as they were.
TEST(SurfaceBlit, ASourceSmallerThanTheBlitLeavesTheRestOfTheTarget) {
  Surface image(2, 2, kWhite);
  Surface field(10, 10, kRed);
  // Starting at source (1, 0), only column 1 with its two rows exists, so just two of the sixteen
  // target pixels are reached. The other 98 of the bitmap's 100 stay red.
  BitBlt(field.Hdc(), 3, 3, 4, 4, image.Hdc(), 1, 0, RasterOp::kSrcPaint);
  EXPECT_EQ(PaintedPoints(field, kWhite), (Points{{3, 3}, {3, 4}}));
  EXPECT_EQ(PaintedPoints(field, kRed).size(), 98U);
}

// The fields stand in BitBlt's argument order: target corner, size, source corner. Either corner
// may be negative or past its bitmap.
struct BlitCase {
  const char* name;
  int x, y, w, h, sx, sy;
};

// Blits cut by the target's edges, by the source's, and by both, over a target with a pattern:
// each target pixel is the OR of what it held and the source point it faces where that point is
// in the source, and is untouched elsewhere; a source pixel of CLR_INVALID's value counts as
// outside.
TEST(SurfaceBlit, EachPixelGetsTheSourcePointItFacesOnlyWhereBothExist) {
  const std::vector<BlitCase> cases = {
      {"inside both", 2, 3, 4, 3, 1, 1},
      {"past the target's top left", -2, -3, 5, 6, 0, 0},
      {"past the target's bottom right", 9, 8, 6, 6, 0, 0},
      {"from before the source's top left", 3, 3, 5, 5, -2, -1},
      {"past the source's bottom right", 4, 2, 8, 9, 3, 2},
      {"past every edge of both", -1, -2, 14, 15, -3, -2},
      {"nothing in the source", 2, 2, 3, 3, 7, 0},
  };
  Surface image(6, 5);
  for (int y = 0; y < 5; ++y) {
    for (int x = 0; x < 6; ++x) {
      // Red tells the columns apart and green the rows, so a blit shifted by one pixel shows. The
      // constant 3 in blue keeps even point (0, 0) from being black, which an OR would hide.
      image.SetPixel(x, y, Rgb(uint32_t(x * 40), uint32_t(y * 50), 3));
    }
  }
  image.SetPixel(2, 2, kClrInvalid);
  for (const BlitCase& c : cases) {
    SCOPED_TRACE(c.name);
    Surface field(10, 9);
    for (int y = 0; y < 9; ++y) {
      for (int x = 0; x < 10; ++x) {
        field.SetPixel(x, y, Rgb(0, 0, uint32_t(x * 16 + y)));
      }
    }
    // The blit mixes into the field itself, so the expected values have to come from a copy taken
    // first.
    const Surface before = field;
    BitBlt(field.Hdc(), c.x, c.y, c.w, c.h, image.Hdc(), c.sx, c.sy, RasterOp::kSrcPaint);
    for (int y = 0; y < 9; ++y) {
      for (int x = 0; x < 10; ++x) {
        const bool covered = x >= c.x && x < c.x + c.w && y >= c.y && y < c.y + c.h;
        // Target x faces source sx + x - c.x. In the case at (-2, -3), target (0, 0) faces source
        // (2, 3). GetPixel answers kClrInvalid past the source's edges, so uncovered pixels and
        // missing source points end up with the same marker.
        const Color faced = covered ? image.GetPixel(c.sx + x - c.x, c.sy + y - c.y) : kClrInvalid;
        // The marker is swapped for 0 before the OR, since its own bits would otherwise enter the
        // expected colour.
        const Color expected = before.GetPixel(x, y) | (faced == kClrInvalid ? Color{0} : faced);
        ASSERT_EQ(field.GetPixel(x, y), expected) << x << "," << y;
      }
    }
  }
}

TEST(SurfaceBackground, SettingTheBackColourClearsAndLaterClearsUseIt) {
  Surface s(4, 4);
  s.SetPixel(1, 1, kWhite);
  // Setting the colour wipes the white pixel at once, so all 4 x 4 pixels are red without a call
  // to Clear.
  s.SetBackColor(kRed);
  EXPECT_EQ(PaintedPoints(s, kRed).size(), 16U);
  s.SetPixel(2, 2, kWhite);
  s.Clear();
  EXPECT_EQ(PaintedPoints(s, kRed).size(), 16U);
  EXPECT_EQ(s.BackColor(), kRed);
}

TEST(SurfaceBox, FillsBothCornersAndBlackRemovesIt) {
  Surface s(300, 185);
  // Both corners belong to the box: columns 286 to 291 are six pixels wide and rows 0 to 184 span
  // the full height. The checks at 285 and 292 catch a box one column too wide.
  s.Box(286.0F, 0.0F, 291.0F, 184.0F, kLightBlue);
  for (int y : {0, 92, 184}) {
    EXPECT_EQ(s.GetPixel(285, y), kBlack);
    EXPECT_EQ(s.GetPixel(286, y), kLightBlue);
    EXPECT_EQ(s.GetPixel(291, y), kLightBlue);
    EXPECT_EQ(s.GetPixel(292, y), kBlack);
  }
  s.Box(286.0F, 0.0F, 291.0F, 184.0F, kBlack);
  EXPECT_TRUE(PaintedPoints(s, kLightBlue).empty());
}

TEST(SurfaceCircle, OutlineIsClosedAndRepeatable) {
  Surface s(60, 60);
  s.Circle(30.5, 30.0, 10.0, kRed);
  const Points ring = PaintedPoints(s, kRed);
  ASSERT_FALSE(ring.empty());
  for (const auto& [x, y] : ring) {
    const double dx = x - 30.5;
    const double dy = y - 30.0;
    const double distance = std::sqrt(dx * dx + dy * dy);
    // The centre lies between two pixel columns, so the painted points cannot all be exactly 10
    // away; one pixel of deviation is allowed.
    EXPECT_NEAR(distance, 10.0, 1.0) << x << "," << y;
    // Closed: every point has a neighbour of the ring among its eight surrounding pixels.
    int neighbours = 0;
    for (int ny = -1; ny <= 1; ++ny) {
      for (int nx = -1; nx <= 1; ++nx) {
        if ((nx != 0 || ny != 0) && ring.contains({x + nx, y + ny})) {
          ++neighbours;
        }
      }
    }
    // On a closed ring a point has a neighbour on either side. A loose end would have only one.
    EXPECT_GE(neighbours, 2) << x << "," << y;
  }
  // The same circle in black wipes exactly what it drew.
  s.Circle(30.5, 30.0, 10.0, kBlack);
  EXPECT_TRUE(PaintedPoints(s, kRed).empty());
}

TEST(SurfaceCircle, RadiusZeroIsOnePixelAndEdgesClip) {
  Surface s(10, 10);
  // The centre's 2.5 goes to the even 2, as line ends do.
  s.Circle(2.5, 4.0, 0.0, kRed);
  EXPECT_EQ(PaintedPoints(s, kRed), (Points{{2, 4}}));
  // Centred on the corner pixel, most of this circle falls outside. The check asks only that some
  // of it is still painted.
  s.Circle(0.0, 0.0, 5.0, kWhite);
  EXPECT_FALSE(PaintedPoints(s, kWhite).empty());
}

// Each operation, drawn over a bitmap of a colour it does not use, near and across the edges.
struct ChangeCase {
  const char* what;
  std::function<void(Surface&)> draw;
};

// This tests one direction only: a changed pixel outside the boxes fails, while a box that is
// larger than needed passes. The test after this one checks tightness.
TEST(SurfaceChanges, TheBoxSinceTheLastAnswerHoldsEveryChangedPixel) {
  const Color ground = Rgb(1, 2, 3);
  const std::vector<ChangeCase> cases = {
      {"pixel", [](Surface& s) { s.SetPixel(5, 6, kRed); }},
      {"pixel outside", [](Surface& s) { s.SetPixel(-1, 6, kRed); }},
      {"line across the left edge", [](Surface& s) { s.Line(-4, 3, 6, 9, kRed); }},
      {"pen line upwards",
       [](Surface& s) {
         s.SetForeColor(kRed);
         s.MoveToEx(12, 15);
         s.LineTo(3, 2);
       }},
      {"box past the corner", [](Surface& s) { s.Box(14.4, 9.6, 30, 40, kRed); }},
      {"circle past the top", [](Surface& s) { s.Circle(8, 1, 3.5, kRed); }},
      {"srcpaint blit",
       [](Surface& s) {
         // The sprite's red is ORed into the ground, giving Rgb(255, 2, 3). That differs from the
         // ground, so all six pixels count as changed.
         Surface sprite(3, 2, kRed);
         BitBlt(&s, 4, 5, 3, 2, &sprite, 0, 0, RasterOp::kSrcPaint);
       }},
      {"blackness past the right edge",
       [](Surface& s) { BitBlt(&s, 17, 1, 9, 3, nullptr, 0, 0, RasterOp::kBlackness); }},
      {"clear", [](Surface& s) { s.Clear(); }},
  };
  for (const ChangeCase& c : cases) {
    Surface s(20, 16, ground);
    s.SetPixel(0, 0, kBlue);  // an earlier change, answered below before the one under test
    (void)s.TakeChangesSince(0);
    // TakeChangesSince gives a precise answer only for the generation of the previous answer, so
    // this is read after that answer and before drawing.
    const uint64_t before = s.Generation();
    const std::vector<Color> was = s.Pixels();
    c.draw(s);
    const std::vector<PixelArea> boxes = s.TakeChangesSince(before);
    EXPECT_LE(boxes.size(), Surface::kChangeBoxes) << c.what;
    for (int y = 0; y < s.Height(); ++y) {
      for (int x = 0; x < s.Width(); ++x) {
        // The right and bottom of a box are one past its last pixel, hence the strict comparison
        // there.
        const bool inside = std::ranges::any_of(boxes, [x, y](const PixelArea& box) {
          return x >= box.left && x < box.right && y >= box.top && y < box.bottom;
        });
        if (s.GetPixel(x, y) != was[(static_cast<size_t>(y) * static_cast<size_t>(s.Width())) +
                                    static_cast<size_t>(x)]) {
          EXPECT_TRUE(inside) << c.what << ": (" << x << ", " << y << ") changed outside";
        }
      }
    }
    // Boxes must be cut to the bitmap even when the drawing runs over it: the box drawn to (30,
    // 40) may report at most right 20 and bottom 16.
    for (const PixelArea& box : boxes) {
      EXPECT_FALSE(box.Empty()) << c.what;
      EXPECT_GE(box.left, 0) << c.what;
      EXPECT_GE(box.top, 0) << c.what;
      EXPECT_LE(box.right, s.Width()) << c.what;
      EXPECT_LE(box.bottom, s.Height()) << c.what;
    }
    // Nothing since that answer; from any other generation the whole bitmap.
    EXPECT_TRUE(s.TakeChangesSince(s.Generation()).empty()) << c.what;
    EXPECT_EQ(s.TakeChangesSince(before - 1), (std::vector<PixelArea>{{0, 0, 20, 16}})) << c.what;
  }
}

TEST(SurfaceChanges, BoxesAreAsTightAsTheOperationsAndPastTheLimitTheClosestJoin) {
  Surface s(64, 16);
  const uint64_t start = s.Generation();
  s.Box(4, 5, 6, 9, kRed);
  s.SetPixel(30, 2, kRed);
  // The drawn corner (6, 9) is inclusive, while an area's right and bottom are not, so the box is
  // reported as ending at 7 and 10.
  EXPECT_EQ(s.TakeChangesSince(start), (std::vector<PixelArea>{{4, 5, 7, 10}, {30, 2, 31, 3}}));

  // As many separate pixels as there are boxes, four apart, then one more diagonally beside
  // the third: joining those two wastes the fewest pixels.
  const uint64_t next = s.Generation();
  std::vector<PixelArea> expected;
  // The pixels need 4 * (kChangeBoxes - 1) to stay below the width of 64, and the join below needs
  // at least three boxes.
  for (int i = 0; i < static_cast<int>(Surface::kChangeBoxes); ++i) {
    s.SetPixel(4 * i, 0, kRed);
    expected.push_back({4 * i, 0, 4 * i + 1, 1});
  }
  s.SetPixel(9, 1, kRed);
  // Joining (9, 1) with (8, 0) gives a 2 x 2 box with two unchanged pixels. Joining it with (12,
  // 0) would waste six, and joining two neighbours of the row three. The joined box keeps the
  // third place in the list.
  expected[2] = {8, 0, 10, 2};
  EXPECT_EQ(s.TakeChangesSince(next), expected);
}

// Each answer's room is kept for the next: what one answer held never shows in a later one.
TEST(SurfaceChanges, AnAnswerHoldsOnlyWhatChangedSinceTheOneBefore) {
  Surface s(40, 16);
  uint64_t taken = s.Generation();
  const struct {
    const char* what;
    std::function<void(Surface&)> draw;
    // When set, the step asks with a generation other than the last answer's and must get the
    // whole bitmap back.
    bool fromStaleGeneration;
    std::vector<PixelArea> expected;
  } steps[] = {
      {"two pixels apart",
       [](Surface& t) {
         t.SetPixel(2, 2, kRed);
         t.SetPixel(30, 12, kRed);
       },
       false,
       {{2, 2, 3, 3}, {30, 12, 31, 13}}},
      {"one pixel elsewhere", [](Surface& t) { t.SetPixel(20, 5, kRed); }, false, {{20, 5, 21, 6}}},
      {"asked from a stale generation",
       [](Surface& t) { t.SetPixel(1, 1, kRed); },
       true,
       {{0, 0, 40, 16}}},
      {"a pixel after the whole bitmap",
       [](Surface& t) { t.SetPixel(7, 9, kRed); },
       false,
       {{7, 9, 8, 10}}},
      {"nothing", [](Surface& /*unchanged*/) {}, false, {}},
  };
  // The steps share one surface and depend on their order: leftovers from an earlier answer, the
  // whole-bitmap one included, would show up in a later step's list.
  for (const auto& step : steps) {
    step.draw(s);
    EXPECT_EQ(s.TakeChangesSince(step.fromStaleGeneration ? taken - 1 : taken), step.expected)
        << step.what;
    taken = s.Generation();
  }
}

TEST(SurfaceChanges, StrokesThatAddNoPixelToAKeptBoxJoinIt) {
  Surface s(40, 16);
  const uint64_t start = s.Generation();
  s.SetPixel(30, 12, kRed);  // a box apart, which the strokes below never join
  // An outline: its sides side by side, then its top inside them; erased and drawn a step on.
  s.Line(10, 2, 10, 8, kRed);
  s.Line(11, 2, 11, 8, kRed);
  s.Line(10, 2, 11, 2, kRed);
  s.Box(10, 4, 11, 10, kBlack);
  // The two sides cover rows 2 to 7 of columns 10 and 11, and the black box adds rows 8 to 10.
  // Their union {10, 2, 12, 11} holds no untouched pixel, so they become one box although the
  // limit on boxes is not reached.
  EXPECT_EQ(s.TakeChangesSince(start), (std::vector<PixelArea>{{30, 12, 31, 13}, {10, 2, 12, 11}}));
}

}  // namespace
}  // namespace sorvane
