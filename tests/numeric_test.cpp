// The integer conversions every procedure shares: nearest with ties to even, and the floor.
#include "toolkit/numeric.h"

#include <gtest/gtest.h>

namespace sorvane {
namespace {

TEST(Numeric, RoundHalfEvenTable) {
  struct Case {
    double in;
    int out;
  };
  for (const Case c :
       {Case{0.5, 0}, Case{1.5, 2}, Case{2.5, 2}, Case{3.5, 4}, Case{-0.5, 0}, Case{-1.5, -2},
        Case{-2.5, -2}, Case{150.0, 150}, Case{2.4999, 2}, Case{2.5001, 3}, Case{-0.2, 0}}) {
    EXPECT_EQ(RoundHalfEven(c.in), c.out) << c.in;
  }
}

TEST(Numeric, IntFloorIsTheFloor) {
  EXPECT_EQ(IntFloor(0.999), 0);
  EXPECT_EQ(IntFloor(-0.001), -1);
  EXPECT_EQ(IntFloor(100.0), 100);
}

}  // namespace
}  // namespace sorvane
