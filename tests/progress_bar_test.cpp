// The progress bar: its blue outline, and the marker column that follows the distance.
#include "game/progress_bar.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/harness/headless_platform.h"

namespace sorvane {
namespace {

using testing::QuietGame;

// The progress bar as a picture: which columns of its inside are blue, and whether the outline
// is whole.
struct BarPicture {
  // Columns are counted from the left edge of the whole surface, in ascending order, so a bar 300
  // wide can give 1 to 298.
  std::vector<int> blueInsideColumns;
  bool outlineWhole = true;
};

// Needs a bar at least three pixels high: with no inside rows, h - 2 is 0 and an empty column
// would count as blue.
BarPicture ReadBar(const Surface& bar) {
  BarPicture p;
  const int w = bar.Width();
  const int h = bar.Height();
  for (int x = 0; x < w; ++x) {
    p.outlineWhole =
        p.outlineWhole && bar.GetPixel(x, 0) == kBlue && bar.GetPixel(x, h - 1) == kBlue;
  }
  for (int y = 0; y < h; ++y) {
    p.outlineWhole =
        p.outlineWhole && bar.GetPixel(0, y) == kBlue && bar.GetPixel(w - 1, y) == kBlue;
  }
  for (int x = 1; x < w - 1; ++x) {
    int blue = 0;
    for (int y = 1; y < h - 1; ++y) {
      blue += bar.GetPixel(x, y) == kBlue ? 1 : 0;
    }
    // A partly blue column fails the test here but does not stop the reading, and it is left out
    // of the list.
    EXPECT_TRUE(blue == 0 || blue == h - 2) << "column " << x << " is partly blue";
    if (blue == h - 2) {
      p.blueInsideColumns.push_back(x);
    }
  }
  return p;
}

TEST(ProgressBar, FrameIsTheOutlineOfTheEdgePixels) {
  QuietGame s;
  Surface& bar = s.g.form.Picture2.surface;
  // The marker tests rely on this width: 6000 metres at 20 a column make 300 columns, 0 to 299.
  ASSERT_EQ(bar.Width(), 300);
  ASSERT_EQ(bar.Height(), 16);
  bar.Clear();
  DrawProgressFrame(s.g);
  const BarPicture p = ReadBar(bar);
  EXPECT_TRUE(p.outlineWhole);
  EXPECT_TRUE(p.blueInsideColumns.empty());
}

TEST(ProgressBar, MarkerFollowsTheDistanceBothWaysAndNeverCutsTheOutline) {
  QuietGame s;
  Surface& bar = s.g.form.Picture2.surface;
  bar.Clear();
  DrawProgressFrame(s.g);
  s.g.state.Distance = 0;
  // The loop below erases before it draws, so the marker for distance 0 has to be there first.
  DrawProgressMarker(s.g);

  // Walk to the exit and back, one metre a frame, erasing before and drawing after the step.
  std::vector<int16_t> path;
  for (int d = 1; d <= 6000; ++d) {
    path.push_back(static_cast<int16_t>(d));
  }
  for (int d = 5999; d >= 5900; --d) {
    path.push_back(static_cast<int16_t>(d));
  }
  for (const int16_t d : path) {
    // The erase finds its column from Distance, so it must run before the step. After it, going
    // from 39 to 40 would clear column 2 and leave column 1 blue.
    EraseProgressMarker(s.g);
    s.g.state.Distance = d;
    DrawProgressMarker(s.g);
    const BarPicture p = ReadBar(bar);
    ASSERT_TRUE(p.outlineWhole) << d;
    // Integer division: 19 gives 0, 20 gives 1, 5979 gives 298, 5980 gives 299, and 6000 gives
    // 300, one past the last column.
    const int column = d / 20;
    if (column >= 1 && column <= 298) {
      ASSERT_EQ(p.blueInsideColumns, std::vector<int>{column}) << d;
    } else {
      ASSERT_TRUE(p.blueInsideColumns.empty()) << d << ": 0 and 299 merge with the outline";
    }
  }
}

TEST(ProgressBar, ExitDistanceDrawsOutsideTheBar) {
  QuietGame s;
  Surface& bar = s.g.form.Picture2.surface;
  bar.Clear();
  DrawProgressFrame(s.g);
  // This is a copy, so later drawing cannot change it. Comparing every pixel also catches a marker
  // that spills into another column or row.
  const std::vector<Color> before = bar.Pixels();
  s.g.state.Distance = 6000;
  DrawProgressMarker(s.g);
  EraseProgressMarker(s.g);
  EXPECT_EQ(bar.Pixels(), before);
}

TEST(ProgressBar, OutlineColumnsAreNeverBlackened) {
  // The first and last distances of the two outline columns: 0 and 19 fall in column 0, 5980 and
  // 5999 in column 299.
  for (const int16_t d : {int16_t{0}, int16_t{19}, int16_t{5980}, int16_t{5999}}) {
    QuietGame s;
    Surface& bar = s.g.form.Picture2.surface;
    bar.Clear();
    DrawProgressFrame(s.g);
    s.g.state.Distance = d;
    EraseProgressMarker(s.g);
    EXPECT_TRUE(ReadBar(bar).outlineWhole) << d;
  }
}

}  // namespace
}  // namespace sorvane
