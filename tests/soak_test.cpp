// Long headless sessions with random play: the game never crashes, never hangs, and its state
// stays inside its ranges whatever the keys and clicks do.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "game/events.h"
#include "tests/harness/headless_platform.h"

namespace sorvane {
namespace {

using testing::HeadlessGame;

constexpr int kFrames = 20000;

struct SoakResult {
  int runsStarted = 0;
  int frames = 0;
};

SoakResult Soak(uint64_t seed) {
  HeadlessGame h(seed);
  Game& g = h.game;
  h.Load();
  SeededRandomSource player(seed * 7919U + 1U);  // the "player", apart from the game's draws
  SoakResult result;
  const auto chooseEntry = [&] {
    const int entry = g.form.LStart(1).visible && player.NextR() < 0.7F ? 1 : 0;
    h.platform.At(h.platform.NowMs(), testing::Click(entry));
    ++result.runsStarted;
  };
  // On the menu, choose an entry (Continue when there is one, mostly).
  h.platform.onIdle = chooseEntry;
  h.platform.onPump = [&] {
    // Sometimes click the menu that a freeze shows while its frame still runs.
    if (g.runActive && g.form.LStart(0).visible && player.NextR() < 0.5F) {
      chooseEntry();
    }
    // Press and release the game's keys, and one it ignores, at random.
    if (player.NextR() < 0.15F) {
      const int keys[] = {kVkLeft, kVkRight, kVkRight, kVkSpace, 0x41};
      const int key = keys[static_cast<int>(player.NextR() * 5.0F) % 5];
      h.platform.At(h.platform.NowMs(),
                    player.NextR() < 0.6F ? testing::KeyDown(key) : testing::KeyUp(key));
    }
  };
  h.platform.onRefresh = [&] {
    const GameState& s = g.state;
    ASSERT_GE(s.Distance, 0);
    ASSERT_LE(s.Distance, 6000);
    ASSERT_GE(s.TriesLeft, 0);
    ASSERT_LE(s.TriesLeft, 2);
    ASSERT_GE(s.PlayerX, -1);
    ASSERT_LE(s.PlayerX, 305);
    ASSERT_LE(s.PlayerY, 176);
    ASSERT_TRUE(std::isfinite(s.BodyTemp));
    ASSERT_TRUE(s.RunOver == kTrue || s.RunOver == kFalse);
    for (int i = 1; i <= kIcicleSlots; ++i) {
      const Icicle& c = s.Icicles[static_cast<size_t>(i)];
      if (c.Active == kTrue) {
        // Beyond the cull range only a fresh spawn, which the next frame frees.
        if (c.X < -51 || c.X > s.FieldW + 51) {
          ASSERT_EQ(c.Length, 0) << c.X;
          ASSERT_EQ(c.Y, 0) << c.X;
          ASSERT_GE(c.X, -101);
        }
        ASSERT_LE(c.Length, c.TargetLength);
        ASSERT_LT(i, 70);
      }
    }
  };
  h.platform.CloseAtFrame(kFrames);
  const bool closed = h.RunUntilExit([&] { RunIdle(g); });
  EXPECT_TRUE(closed);
  result.frames = h.platform.Frames();
  return result;
}

TEST(Soak, RandomPlayKeepsTheStateInRangeAndEndsOnClose) {
  for (uint64_t seed : {1U, 2U, 3U}) {
    const SoakResult result = Soak(seed);
    EXPECT_EQ(result.frames, kFrames) << "seed " << seed;
    // Deaths come often with random play: several runs must have been started and played.
    EXPECT_GT(result.runsStarted, 2) << "seed " << seed;
  }
}

}  // namespace
}  // namespace sorvane
