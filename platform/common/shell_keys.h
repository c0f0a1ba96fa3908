// The shell's own keys (sound off and on, volume, pause) and what a press of each does. They act
// in the platform layer and never reach the game as input.
#pragma once

#include <functional>
#include <utility>

#include "platform/common/shell_settings.h"

namespace sorvane {

// Each platform layer maps its keys to these: M; '-' (and keypad -); '+' ('=' on the same key,
// and keypad +); Esc and a controller's Start; F1 and a controller's Back. Auto-repeated presses
// are not passed on. The pause's own key (P unless the player bound another) comes as a key and
// the shell finds it in the bindings.
enum class ShellKey {
  kMuteToggle,
  kVolumeDown,
  kVolumeUp,
  kPause,      // pauses a run, or resumes the run it paused
  kWatchBest,  // on the title: plays the best run's replay (R, on the desktop)
  kHelp,       // opens or closes the help and options overlay
};

// What one press changed.
struct ShellKeyEffect {
  bool soundChanged = false;  // apply VolumeGain(volume, muted) and keep the settings
  bool pauseChanged = false;  // show or lift the pause sign
};

class ShellControls {
 public:
  explicit ShellControls(const ShellSettings& settings)
      : volume_(settings.volume), muted_(settings.muted) {}

  // A press of key while a run is (or is not) active. The pause key pauses only a run; every
  // other key works everywhere, during a pause too.
  ShellKeyEffect Press(ShellKey key, bool runActive);
  // Press, then a changed sound goes to the sound's gain and is kept in the settings.
  ShellKeyEffect PressAndApply(ShellKey key, bool runActive);
  // The player switched between the window and fullscreen: kept for the next start.
  void KeepFullscreen(bool on);
  // The overlay set the sound: it goes to the gain at once.
  void SetSound(int volume, bool muted);
  // Keeps a change the player made in the overlay, as the keys' changes are kept.
  void Keep(const SettingsChange& change) const {
    if (keepSettings_) {
      keepSettings_(change);
    }
  }

  // Told the gain at once and whenever the sound keys change it.
  void SetSoundGain(std::function<void(double)> apply);
  // Told each setting the player changes in play (the sound keys, the fullscreen key).
  void SetKeepSettings(std::function<void(const SettingsChange&)> keep) {
    keepSettings_ = std::move(keep);
  }
  // The run ended or the program is leaving it: a pause does not outlive its run.
  void RunEnded() { paused_ = false; }

  int Volume() const { return volume_; }
  bool Muted() const { return muted_; }
  double Gain() const { return VolumeGain(volume_, muted_); }
  // True while a run holds because of the pause key.
  bool Paused() const { return paused_; }

 private:
  int volume_;
  bool muted_;
  bool paused_ = false;
  std::function<void(double)> soundGain_;
  std::function<void(const SettingsChange&)> keepSettings_;
};

}  // namespace sorvane
