// Random draws and the integer conversions every procedure shares.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "tests/harness/headless_platform.h"
#include "toolkit/numeric.h"
#include "toolkit/random_source.h"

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

TEST(Numeric, IntIsTheFloor) {
  EXPECT_EQ(IntFloor(0.999), 0);
  EXPECT_EQ(IntFloor(-0.001), -1);
  EXPECT_EQ(IntFloor(100.0), 100);
}

TEST(Draw, IntOfRTimesNPlusM) {
  struct Case {
    float r;
    double n, m;
    int16_t expected;
  };
  const float belowOne = 1.0F - 1.0F / 16777216.0F;
  for (const Case c : {Case{0.0F, 101, 0, 0}, Case{belowOne, 101, 0, 100}, Case{0.5F, 101, 0, 50},
                       Case{belowOne, 56, 15, 70}, Case{0.0F, 56, 15, 15},
                       Case{belowOne, 900, 100, 999}, Case{belowOne, 135, 150, 284}}) {
    testing::ScriptedRandomSource source({c.r});
    EXPECT_EQ(Draw(source, c.n, c.m), c.expected) << c.r << " " << c.n << " " << c.m;
  }
}

TEST(ClockRandomSource, DrawsInARowDifferAndStayBelowOne) {
  ClockRandomSource source;
  std::set<float> seen;
  for (int i = 0; i < 2000; ++i) {
    const float r = source.NextR();
    ASSERT_GE(r, 0.0F);
    ASSERT_LT(r, 1.0F);
    seen.insert(r);
  }
  // The clock barely moves between draws; mixing in the draw count keeps them apart.
  EXPECT_GT(seen.size(), 1990U);
}

TEST(ClockRandomSource, OneIn101ChanceIsAboutRight) {
  ClockRandomSource source;
  int hits = 0;
  constexpr int kDraws = 101000;
  for (int i = 0; i < kDraws; ++i) {
    hits += Draw(source, 101, 0) == 50 ? 1 : 0;
  }
  EXPECT_GT(hits, 800);
  EXPECT_LT(hits, 1200);
}

TEST(SeededRandomSource, RepeatsItsSequence) {
  SeededRandomSource a(42);
  SeededRandomSource b(42);
  for (int i = 0; i < 100; ++i) {
    EXPECT_EQ(a.NextR(), b.NextR());
  }
}

}  // namespace
}  // namespace sorvane
