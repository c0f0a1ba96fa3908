// The overlays' input and drawing, and the routing of keys through the bindings.
#include "platform/common/shell_overlays.h"

#include "platform/common/overlay_drawing.h"

namespace sorvane {
namespace {

RawInput Of(RawInput::Kind kind, int key = 0) {
  RawInput input;
  input.kind = kind;
  input.key = key;
  return input;
}

}  // namespace

// The order of the checks decides: the pause binding first, then the playfield bindings, then the
// bare arrows. An arrow bound to an action therefore never reaches the menu test, and a key that
// matches nothing leaves with an empty route, so neither the game nor the pause hears of it.
KeyRoute RouteKey(const KeyBindings& keys, const RawInput& input) {
  const bool down = input.kind == RawInput::Kind::kKeyDown;
  if (!down && input.kind != RawInput::Kind::kKeyUp) {
    return {input, false};
  }
  const std::optional<PlayAction> action = keys.ActionFor(input.key);
  if (action == PlayAction::kPause) {
    // The game sees neither the press nor the release of the pause key, and auto-repeat is
    // dropped, so holding the key does not toggle the pause over and over.
    return {std::nullopt, down && !input.repeat};
  }
  if (const std::optional<int> playfield = keys.PlayfieldKeyFor(input.key)) {
    // Kind and repeat are carried over unchanged, so the release is translated to the same
    // playfield key as its press.
    RawInput routed = input;
    routed.key = *playfield;
    return {routed, false};
  }
  // Only the press becomes a move, auto-repeats included; the release falls through to the empty
  // route.
  if (down && (input.key == kVkUp || input.key == kVkDown)) {
    return {Of(input.key == kVkUp ? RawInput::Kind::kMenuUp : RawInput::Kind::kMenuDown), false};
  }
  return {};
}

void ShellOverlays::SetInForce(const ShellSettings& settings) {
  inForce_ = settings;
  // The open overlay's copy must follow, or After would take the difference for a change by the
  // player and put the old value back in force.
  if (help_.IsOpen()) {
    help_.Update(settings);
  }
}

OverlayOutcome ShellOverlays::HelpKey() {
  if (!help_.IsOpen()) {
    OpenHelp();
    OverlayOutcome opened;
    opened.repaint = true;
    return opened;
  }
  if (help_.Capturing()) {
    // Sent through Input as a key press, so the waiting row judges this key as it does others.
    return Input(Of(RawInput::Kind::kKeyDown, kVkF1));
  }
  return CloseHelp();
}

OverlayOutcome ShellOverlays::Escape() {
  if (help_.Capturing()) {
    return Input(Of(RawInput::Kind::kKeyDown, kVkEscape));
  }
  return CloseHelp();
}

void ShellOverlays::OpenHelp() { help_.Open(inForce_); }

void ShellOverlays::OpenFirstStart() { help_.OpenFirstStart(inForce_); }

OverlayOutcome ShellOverlays::CloseHelp() {
  if (!help_.IsOpen()) {
    return {};
  }
  help_.Close();
  // A close passes through After too, so a setting that still differs is reported with it.
  OverlayOutcome outcome = After(true);
  outcome.closed = true;
  return outcome;
}

OverlayOutcome ShellOverlays::Input(const RawInput& input) {
  if (!help_.IsOpen()) {
    return {};
  }
  bool repaint = false;
  switch (input.kind) {
    case RawInput::Kind::kKeyDown:
      // The overlay gets the key first, so a row waiting for one can take an arrow or space before
      // these count as moves.
      if (help_.KeyPressed(input.key)) {
        repaint = true;
      } else if (help_.IsFirstStart()) {
        repaint = help_.Move(OverlayMove::kClose);
      } else if (input.key == kVkLeft || input.key == kVkRight) {
        repaint = help_.Move(input.key == kVkLeft ? OverlayMove::kLeft : OverlayMove::kRight);
      } else if (input.key == kVkUp || input.key == kVkDown) {
        repaint = help_.Move(input.key == kVkUp ? OverlayMove::kUp : OverlayMove::kDown);
      } else if (input.key == kVkSpace) {
        repaint = help_.Move(OverlayMove::kChoose);
      }
      break;
    case RawInput::Kind::kMenuUp:
      repaint = help_.Move(OverlayMove::kUp);
      break;
    case RawInput::Kind::kMenuDown:
      repaint = help_.Move(OverlayMove::kDown);
      break;
    case RawInput::Kind::kMenuChoose:
    case RawInput::Kind::kPadSouthDown:
      repaint = help_.Move(OverlayMove::kChoose);
      break;
    case RawInput::Kind::kMouseMove:
      repaint = help_.Pointer(input.position, false);
      break;
    case RawInput::Kind::kMouseDown:
      repaint = help_.Pointer(input.position, true);
      break;
    case RawInput::Kind::kKeyUp:
    case RawInput::Kind::kPadSouthUp:
      break;
  }
  // The help was open on entry, so finding it closed here means this input closed it.
  const bool closed = !help_.IsOpen();
  OverlayOutcome outcome = After(repaint);
  outcome.closed = closed;
  return outcome;
}

OverlayOutcome ShellOverlays::After(bool repaint) {
  OverlayOutcome outcome;
  outcome.repaint = repaint;
  outcome.watchBest = help_.TakeWatchAsked();
  // The overlay works on a copy of the settings in force, kept up with every change the shell
  // makes meanwhile: any difference is the player's.
  if (help_.Settings() != inForce_) {
    // The old settings must be saved before inForce_ is overwritten, or before and changed would
    // come out equal.
    outcome.before = inForce_;
    inForce_ = help_.Settings();
    outcome.changed = inForce_;
  }
  return outcome;
}

void ShellOverlays::SoundChanged(int volume, bool muted, int64_t nowMs) {
  ShellSettings settings = inForce_;
  settings.volume = volume;
  settings.muted = muted;
  // Goes through SetInForce so that an open overlay shows the new sound and the next After finds
  // no difference.
  SetInForce(settings);
  sign_.Show(volume, muted, nowMs);
}

void ShellOverlays::Draw(OutputFrame& frame, int64_t nowMs) const {
  // The sign is drawn first, so the help lies over it where they meet.
  if (const std::optional<std::string> text = sign_.TextAt(nowMs, inForce_.language)) {
    DrawSoundSign(frame, *text);
  }
  DrawHelpOverlay(frame, help_);
}

}  // namespace sorvane
