// Random draws: the seeded and the clock source, and Draw's conversion of R to an integer.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <vector>

#include "tests/harness/headless_platform.h"
#include "toolkit/random_source.h"

namespace sorvane {
namespace {

TEST(Draw, IsTheFloorOfRTimesNPlusM) {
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

// The published first outputs of SplitMix64 from state 0, so a mistyped constant or shift shows.
TEST(SplitMix64, GivesTheReferenceSequenceFromStateZero) {
  uint64_t state = 0;
  EXPECT_EQ(SplitMix64(state), 0xE220A8397B1DCDAFULL);
  EXPECT_EQ(SplitMix64(state), 0x6E789E6AA1B965F4ULL);
  EXPECT_EQ(SplitMix64(state), 0x06C45D188009454FULL);
}

// R is the top 24 bits over 2^24: 0 for bits below them, just under 1 for all bits set.
TEST(UnitFromBits, TakesTheTop24BitsAndStaysBelowOne) {
  EXPECT_EQ(UnitFromBits(0), 0.0F);
  EXPECT_EQ(UnitFromBits((uint64_t{1} << 40U) - 1U), 0.0F);
  EXPECT_EQ(UnitFromBits(uint64_t{1} << 40U), 1.0F / 16777216.0F);
  EXPECT_EQ(UnitFromBits(~uint64_t{0}), 1.0F - 1.0F / 16777216.0F);
}

// The first draws of seed 42, in 24-bit steps: every seeded session (the golden replays, the
// soak, the benchmarks) starts from these.
TEST(SeededRandomSource, PinsTheFirstDrawsOfASeed) {
  SeededRandomSource source(42);
  for (const int steps : {12441394, 2682851, 4674151, 5774561, 638040}) {
    EXPECT_EQ(source.NextR(), static_cast<float>(steps) / 16777216.0F) << steps;
  }
}

}  // namespace
}  // namespace sorvane
