// The shell keys' effects: mute toggles, volume steps that stop at their ends, a pause that only
// a run can have.
#include "platform/common/shell_keys.h"

namespace sorvane {

ShellKeyEffect ShellControls::Press(ShellKey key, bool runActive) {
  ShellKeyEffect effect;
  switch (key) {
    case ShellKey::kMuteToggle:
      muted_ = !muted_;
      effect.soundChanged = true;
      break;
    case ShellKey::kVolumeDown:
    case ShellKey::kVolumeUp: {
      const int stepped = VolumeStepped(volume_, key == ShellKey::kVolumeUp ? 1 : -1);
      // A volume step is also a way to hear the sound again: it lifts the mute.
      effect.soundChanged = stepped != volume_ || muted_;
      volume_ = stepped;
      muted_ = false;
      break;
    }
    case ShellKey::kPause:
      if (paused_ || runActive) {
        paused_ = !paused_;
        effect.pauseChanged = true;
      }
      break;
    case ShellKey::kWatchBest:  // the shell plays the best run, between runs
    case ShellKey::kHelp:       // the shell's overlay answers it
      break;
  }
  return effect;
}

ShellKeyEffect ShellControls::PressAndApply(ShellKey key, bool runActive) {
  const int volumeBefore = volume_;
  const bool mutedBefore = muted_;
  const ShellKeyEffect effect = Press(key, runActive);
  if (!effect.soundChanged) {
    return effect;  // a pause shows at the next pump, between two frames
  }
  if (soundGain_) {
    soundGain_(Gain());
  }
  if (keepSettings_) {
    // Only what this press changed: another copy's change to the rest of the file stays.
    const int volume = volume_;
    const bool muted = muted_;
    const bool volumeChanged = volume_ != volumeBefore;
    const bool mutedChanged = muted_ != mutedBefore;
    keepSettings_([=](ShellSettings& s) {
      if (volumeChanged) {
        s.volume = volume;
      }
      if (mutedChanged) {
        s.muted = muted;
      }
    });
  }
  return effect;
}

void ShellControls::SetSound(int volume, bool muted) {
  volume_ = volume;
  muted_ = muted;
  if (soundGain_) {
    soundGain_(Gain());
  }
}

void ShellControls::KeepFullscreen(bool on) {
  if (keepSettings_) {
    keepSettings_([on](ShellSettings& s) { s.fullscreen = on; });
  }
}

void ShellControls::SetSoundGain(std::function<void(double)> apply) {
  soundGain_ = std::move(apply);
  if (soundGain_) {
    soundGain_(Gain());
  }
}

}  // namespace sorvane
