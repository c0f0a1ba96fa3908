// The pixel rules of the picture bitmaps.
#include "shell/surface.h"

#include <gtest/gtest.h>

namespace sorvane {
namespace {

TEST(Surface, LineLeavesOutItsEndPoint) {
  Surface s(20, 20);
  s.Line(5, 1, 5, 15, kBlue);
  for (int y = 0; y < 20; ++y) {
    for (int x = 0; x < 20; ++x) {
      const bool painted = x == 5 && y >= 1 && y <= 14;
      EXPECT_EQ(s.GetPixel(x, y), painted ? kBlue : kBlack) << x << "," << y;
    }
  }
}

}  // namespace
}  // namespace sorvane
