// The shell keys: sound off and on, volume steps, and a pause that belongs to a run.
#include "platform/common/shell_keys.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/common/shell_settings.h"
#include "tests/harness/file_bytes.h"
#include "tests/harness/headless_platform.h"

namespace sorvane {
namespace {

TEST(ShellKeys, MuteTogglesAndVolumeStepsLiftIt) {
  ShellSettings settings;
  settings.volume = 20;
  ShellControls controls(settings);
  EXPECT_DOUBLE_EQ(controls.Gain(), 0.04);

  EXPECT_TRUE(controls.Press(ShellKey::kMuteToggle, false).soundChanged);
  EXPECT_TRUE(controls.Muted());
  EXPECT_DOUBLE_EQ(controls.Gain(), 0.0);
  EXPECT_TRUE(controls.Press(ShellKey::kMuteToggle, true).soundChanged);
  EXPECT_FALSE(controls.Muted());

  controls.Press(ShellKey::kMuteToggle, false);
  EXPECT_TRUE(controls.Press(ShellKey::kVolumeDown, false).soundChanged);
  EXPECT_FALSE(controls.Muted());
  EXPECT_EQ(controls.Volume(), 10);
  controls.Press(ShellKey::kVolumeDown, false);
  EXPECT_EQ(controls.Volume(), 0);
  // Already at the bottom and not muted: nothing changes, nothing to save.
  EXPECT_FALSE(controls.Press(ShellKey::kVolumeDown, false).soundChanged);
  for (int i = 0; i < 12; ++i) {
    controls.Press(ShellKey::kVolumeUp, false);
  }
  EXPECT_EQ(controls.Volume(), kMaxVolume);
  EXPECT_FALSE(controls.Press(ShellKey::kVolumeUp, false).soundChanged);
}

TEST(ShellKeys, PauseOnlyInARunAndTheSameKeyResumes) {
  ShellControls controls{ShellSettings{}};
  EXPECT_FALSE(controls.Press(ShellKey::kPause, false).pauseChanged);  // the title: nothing
  EXPECT_FALSE(controls.Paused());

  EXPECT_TRUE(controls.Press(ShellKey::kPause, true).pauseChanged);
  EXPECT_TRUE(controls.Paused());
  // Sound keys work during the pause and leave it on.
  EXPECT_FALSE(controls.Press(ShellKey::kMuteToggle, true).pauseChanged);
  EXPECT_TRUE(controls.Paused());
  EXPECT_TRUE(controls.Press(ShellKey::kPause, true).pauseChanged);
  EXPECT_FALSE(controls.Paused());

  controls.Press(ShellKey::kPause, true);
  controls.RunEnded();
  EXPECT_FALSE(controls.Paused());
}

// Two copies of the game on one settings file, B started before A stepped the volume: each
// press keeps only what it changed, so neither copy's save undoes the other's.
TEST(ShellKeys, TwoCopiesKeepOnlyWhatTheirOwnPressesChanged) {
  const testing::HeadlessPlatform scratch;
  const std::filesystem::path file = scratch.Folder() / "settings.ini";
  testing::NativeScoreStore store;
  const auto keptBy = [](SettingsKeeper& keeper, ShellControls& controls) {
    controls.SetKeepSettings(
        [&keeper](const SettingsChange& change) { EXPECT_EQ(keeper.Keep(change), ""); });
  };
  SettingsKeeper keeperB(store, file);
  ShellControls b(keeperB.Stored());
  keptBy(keeperB, b);
  SettingsKeeper keeperA(store, file);
  ShellControls a(keeperA.Stored());
  keptBy(keeperA, a);

  for (int i = 0; i < 3; ++i) {
    a.PressAndApply(ShellKey::kVolumeDown, false);
  }
  b.PressAndApply(ShellKey::kMuteToggle, false);
  SettingsReading now = ParseSettings(testing::ReadBytes(file));
  EXPECT_EQ(now.settings.volume, 70);
  EXPECT_TRUE(now.settings.muted);

  // A's step changes only A's volume: B's mute stays. B's step at the top lifts only B's mute.
  a.PressAndApply(ShellKey::kVolumeUp, false);
  now = ParseSettings(testing::ReadBytes(file));
  EXPECT_EQ(now.settings.volume, 80);
  EXPECT_TRUE(now.settings.muted);
  b.PressAndApply(ShellKey::kVolumeUp, false);
  now = ParseSettings(testing::ReadBytes(file));
  EXPECT_EQ(now.settings.volume, 80);
  EXPECT_FALSE(now.settings.muted);
}

}  // namespace
}  // namespace sorvane
