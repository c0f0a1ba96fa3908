// The audio device's idle rule on a virtual clock: closed after a quiet stretch outside runs,
// opened again as a run starts, never closed under a playing cue or a run.
#include "platform/common/audio_idle.h"

#include <gtest/gtest.h>

#include <optional>

namespace sorvane {
namespace {

using Action = AudioIdlePolicy::Action;
constexpr int64_t kClose = AudioIdlePolicy::kCloseAfterMs;

TEST(AudioIdle, AQuietTitleScreenClosesTheDeviceOnceAfterTheQuietStretch) {
  AudioIdlePolicy policy;
  EXPECT_EQ(policy.Update(0, false, false, true), Action::kKeep);
  EXPECT_EQ(policy.MsUntilClose(1000), kClose - 1000);
  EXPECT_EQ(policy.Update(kClose - 1, false, false, true), Action::kKeep);
  EXPECT_EQ(policy.Update(kClose, false, false, true), Action::kClose);
  // Closed, it stays closed and no longer counts: the idle wait can then block for good.
  EXPECT_EQ(policy.Update(kClose + 5000, false, false, false), Action::kKeep);
  EXPECT_EQ(policy.MsUntilClose(kClose + 5000), std::nullopt);
}

TEST(AudioIdle, APlayingCueOrARunRestartsTheQuietStretch) {
  struct Case {
    const char* what;
    bool runActive;
    bool cuePlaying;
  };
  for (const Case& c : {Case{"a cue playing", false, true}, Case{"a run under way", true, false}}) {
    AudioIdlePolicy policy;
    EXPECT_EQ(policy.Update(0, false, false, true), Action::kKeep) << c.what;
    EXPECT_EQ(policy.Update(kClose - 10, c.runActive, c.cuePlaying, true), Action::kKeep) << c.what;
    EXPECT_EQ(policy.MsUntilClose(kClose - 10), std::nullopt) << c.what;
    EXPECT_EQ(policy.Update(kClose + 10, false, false, true), Action::kKeep) << c.what;
    EXPECT_EQ(policy.Update(2 * kClose + 9, false, false, true), Action::kKeep) << c.what;
    EXPECT_EQ(policy.Update(2 * kClose + 10, false, false, true), Action::kClose) << c.what;
  }
}

TEST(AudioIdle, ARunOpensAClosedDeviceAndKeepsItOpenThroughout) {
  AudioIdlePolicy policy;
  EXPECT_EQ(policy.Update(0, true, false, false), Action::kOpen);
  for (int64_t t = 20; t < 10 * kClose; t += 20) {
    ASSERT_EQ(policy.Update(t, true, false, true), Action::kKeep) << t;
  }
  // A cue that plays while closed outside a run opens the device itself; the rule leaves it.
  EXPECT_EQ(policy.Update(10 * kClose, false, true, false), Action::kKeep);
}

}  // namespace
}  // namespace sorvane
