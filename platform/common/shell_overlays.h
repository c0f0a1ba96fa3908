// What the shell lays over the game for the player and the keys it routes: the help and options
// overlay, the sound sign, and the player's key bindings. Holds the settings in force, so the
// shell learns from each input what the player changed, to apply and keep it.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/common/help_overlay.h"
#include "platform/common/output_frame.h"
#include "platform/common/raw_input.h"
#include "platform/common/shell_settings.h"
#include "platform/common/sound_sign.h"

namespace sorvane {

// Where a key from the keyboard goes under the bindings in force.
struct KeyRoute {
  std::optional<RawInput> game;  // to the game: a playfield key, or a move on the menu
  bool pause = false;            // a press of the bound pause key
};

// A bound key becomes the playfield's key for its action (the old key then does nothing); the
// arrows up and down, when unbound, move on the menu. Other inputs pass as they are.
KeyRoute RouteKey(const KeyBindings& keys, const RawInput& input);

// What one input to the open overlay did.
struct OverlayOutcome {
  bool repaint = false;
  // The settings in force after the input, when the player changed one: the shell compares
  // them with what it applied before and keeps what differs.
  std::optional<ShellSettings> changed;
  ShellSettings before;  // the settings in force before the input, when one changed
  bool closed = false;   // the overlay closed with this input
  // The best run's row was chosen: the overlay stays open for the shell's answer.
  bool watchBest = false;
};

class ShellOverlays {
 public:
  explicit ShellOverlays(const ShellSettings& inForce) : inForce_(inForce) {}

  // The settings the shell applies now.
  const ShellSettings& InForce() const { return inForce_; }
  // The shell changed a setting itself (the fullscreen key): the overlay shows it.
  void SetInForce(const ShellSettings& settings);

  // The help key (F1, the pad's Back): opens the help, or closes it; while a row waits for a
  // key, F1 is that key, and refused.
  OverlayOutcome HelpKey();
  // Esc while the help is open: a row waiting for a key keeps its old one, else the help closes.
  OverlayOutcome Escape();
  void OpenHelp();
  // Shown once, over the title of a game never started here before.
  void OpenFirstStart();
  OverlayOutcome CloseHelp();
  bool HelpOpen() const { return help_.IsOpen(); }
  const HelpOverlay& Help() const { return help_; }
  // The line under the rows says message, until the next change.
  void Say(OverlayText message) { help_.Say(message); }

  // An input from the keyboard, the mouse or touch while the help is open: all of it is the
  // overlay's. Pad inputs come as the pad's moves (kMenuUp, kPadSouthDown, ...).
  OverlayOutcome Input(const RawInput& input);
  // The game's controls for the device last used; true when that changes what the help shows.
  bool SetDevice(InputDevice device) {
    const bool changed = help_.IsOpen() && help_.Device() != device;
    help_.SetDevice(device);
    return changed;
  }

  // The sound keys changed the sound at nowMs (milliseconds): the sign shows it.
  void SoundChanged(int volume, bool muted, int64_t nowMs);

  // Anything laid over the frame at nowMs.
  bool Shows(int64_t nowMs) const { return help_.IsOpen() || sign_.Deadline(nowMs).has_value(); }
  // Lays what shows at nowMs over frame.
  void Draw(OutputFrame& frame, int64_t nowMs) const;
  // When what shows changes without input (the sign goes); none while nothing is timed.
  std::optional<int64_t> Deadline(int64_t nowMs) const { return sign_.Deadline(nowMs); }

 private:
  OverlayOutcome After(bool repaint);

  ShellSettings inForce_;
  HelpOverlay help_;
  SoundSign sign_;
};

}  // namespace sorvane
