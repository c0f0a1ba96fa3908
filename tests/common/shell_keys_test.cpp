// The shell keys: sound off and on, volume steps, and a pause that belongs to a run.
#include "platform/common/shell_keys.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace sorvane
