// The overlay's rows and how each device moves through them.
#include "platform/common/help_overlay.h"

#include <algorithm>

namespace sorvane {
namespace {

// Builds the table of options and turns key, pad and pointer input into edits of the overlay's own
// copy of the settings. Left, right, choosing and pointer presses on a row go through Apply, which
// runs the row's change function and then carries out what it asked for: new settings, a key
// capture, a best-run request or closing. While a capture is pending, a key has to reach
// KeyPressed before it is offered to Move, which then accepts only a close. The edits are read
// back through Settings().
std::string OnOff(bool on, Language language) {
  return std::string(Text(language, on ? OverlayText::kOn : OverlayText::kOff));
}

// A toggle flips on a choice and on either arrow alike.
void Flip(bool& field, int /*direction*/) { field = !field; }

// The action is a template parameter because a row holds plain function pointers, and only a
// lambda without captures converts to one.
template <PlayAction kAction>
OverlayRow KeyRow(OverlayText label) {
  return {label,
          [](const ShellSettings& s, Language language) {
            return KeyLabel(s.keys.KeyFor(kAction), language);
          },
          [](RowChange& change, int /*direction*/) { change.capture = kAction; }};
}

}  // namespace

std::vector<OverlayRow> StandardOverlayRows() {
  return {
      {OverlayText::kVolume,
       [](const ShellSettings& s, Language /*language*/) { return std::to_string(s.volume) + "%"; },
       [](RowChange& change, int direction) {
         // Choosing the row steps up and wraps, so a tap alone reaches every volume.
         ShellSettings& s = change.settings;
         // Only choosing wraps here, from the maximum to 0; the arrows pass their direction to
         // VolumeStepped.
         s.volume = direction == 0 ? (s.volume >= kMaxVolume ? 0 : VolumeStepped(s.volume, 1))
                                   : VolumeStepped(s.volume, direction);
         s.muted = false;  // as the volume keys do: a step is a way to hear the sound again
       }},
      {OverlayText::kSound,
       [](const ShellSettings& s, Language language) { return OnOff(!s.muted, language); },
       [](RowChange& change, int direction) { Flip(change.settings.muted, direction); }},
      {OverlayText::kLanguage,
       [](const ShellSettings& s, Language /*language*/) {
         return std::string(s.language == Language::kEnglish ? "English" : "日本語");
       },
       [](RowChange& change, int /*direction*/) {
         Language& language = change.settings.language;
         language = language == Language::kEnglish ? Language::kJapanese : Language::kEnglish;
       }},
      {OverlayText::kReducedFlashing,
       [](const ShellSettings& s, Language language) {
         return s.reducedFlashing ? OnOff(*s.reducedFlashing, language)
                                  : std::string(Text(language, OverlayText::kAuto));
       },
       [](RowChange& change, int direction) {
         // Three states round: as the system asks, on, off; left goes the other way round.
         std::optional<bool>& flashing = change.settings.reducedFlashing;
         const bool back = direction < 0;
         // Right or choosing goes unset, true, false, unset. Left has back true, so it goes unset,
         // false, true, unset.
         if (!flashing) {
           flashing = !back;
         } else if (*flashing == !back) {
           flashing = back;
         } else {
           flashing.reset();
         }
       }},
      {OverlayText::kFullscreen,
       [](const ShellSettings& s, Language language) { return OnOff(s.fullscreen, language); },
       [](RowChange& change, int direction) { Flip(change.settings.fullscreen, direction); }},
      {OverlayText::kGhost,
       [](const ShellSettings& s, Language language) { return OnOff(s.ghost, language); },
       [](RowChange& change, int direction) { Flip(change.settings.ghost, direction); }},
      KeyRow<PlayAction::kWalkLeft>(OverlayText::kWalkLeft),
      KeyRow<PlayAction::kWalkRight>(OverlayText::kWalkRight),
      KeyRow<PlayAction::kJump>(OverlayText::kJump),
      KeyRow<PlayAction::kPause>(OverlayText::kPause),
      {OverlayText::kKeyPreset,
       [](const ShellSettings& s, Language language) {
         const OverlayText name = s.keys == ArrowKeys()  ? OverlayText::kArrowsPreset
                                  : s.keys == WasdKeys() ? OverlayText::kWasdPreset
                                                         : OverlayText::kCustomPreset;
         return std::string(Text(language, name));
       },
       [](RowChange& change, int /*direction*/) {
         // Two presets: either way goes to the other one; one's own layout goes to the arrows.
         KeyBindings& keys = change.settings.keys;
         keys = keys == ArrowKeys() ? WasdKeys() : ArrowKeys();
       }},
      {OverlayText::kWatchBest, nullptr,
       [](RowChange& change, int direction) { change.watchBest = direction == 0; }},
      {OverlayText::kClose, nullptr,
       [](RowChange& change, int direction) { change.close = direction == 0; }},
  };
}

// Resets everything but the rows and the device, so a capture, message or best-run request left
// from before cannot carry over.
void HelpOverlay::Open(const ShellSettings& settings) {
  settings_ = settings;
  open_ = true;
  firstStart_ = false;
  highlighted_ = 0;
  capturing_.reset();
  message_.reset();
  watchAsked_ = false;
}

void HelpOverlay::OpenFirstStart(const ShellSettings& settings) {
  Open(settings);
  // Set after Open, which clears it.
  firstStart_ = true;
}

// Leaves settings_ alone, so the player's changes can still be read after closing.
void HelpOverlay::Close() {
  open_ = false;
  watchAsked_ = false;
  firstStart_ = false;
  capturing_.reset();
  message_.reset();
}

// The row must be a valid index into rows_; it is not checked here.
void HelpOverlay::Apply(int row, int direction) {
  const OverlayRow& r = rows_[static_cast<size_t>(row)];
  // The row works on a copy, with no capture and both requests off, so a change function sets only
  // what it wants.
  RowChange change{settings_, std::nullopt, false, false};
  r.change(change, direction);
  // Cleared before the capture check, so an old message goes away but a new prompt stays.
  message_.reset();
  settings_ = change.settings;
  watchAsked_ = change.watchBest;
  if (change.capture) {
    capturing_ = change.capture;
    message_ = OverlayText::kPressAKey;
  }
  // Comes last because Close also clears the capture, the message and the best-run request: a row
  // that asked for closing and one of these would lose the other.
  if (change.close) {
    Close();
  }
}

bool HelpOverlay::Move(OverlayMove move) {
  if (!open_) {
    return false;
  }
  if (firstStart_) {
    Close();  // any key at all
    return true;
  }
  if (capturing_) {
    // Moves come from keys the binding did not take (the pad, a key refused): Close and Back
    // keep the old key, so the overlay never traps the player.
    if (move == OverlayMove::kClose) {
      capturing_.reset();
      message_.reset();
      return true;
    }
    return false;
  }
  const int count = static_cast<int>(rows_.size());
  switch (move) {
    case OverlayMove::kUp:
      // Adding count first keeps the sum from going negative, as % would keep the sign. With the
      // 13 standard rows, up from row 0 gives (0 + 13 - 1) % 13 = 12, the last. The table needs at
      // least one row.
      highlighted_ = (highlighted_ + count - 1) % count;
      return true;
    case OverlayMove::kDown:
      highlighted_ = (highlighted_ + 1) % count;
      return true;
    case OverlayMove::kLeft:
      Apply(highlighted_, -1);
      return true;
    case OverlayMove::kRight:
      Apply(highlighted_, 1);
      return true;
    case OverlayMove::kChoose:
      Apply(highlighted_, 0);
      return true;
    case OverlayMove::kClose:
      Close();
      return true;
  }
  return false;
}

bool HelpOverlay::KeyPressed(int key) {
  if (!open_ || !capturing_) {
    return false;
  }
  // Tested before Bind, so Escape cancels the capture and is never bound from here.
  if (key == kVkEscape) {
    capturing_.reset();
    message_.reset();
    return true;
  }
  // A value from Bind means the key was refused. capturing_ then stays set, so the next key press
  // is tried for the same action.
  if (const std::optional<BindRefusal> refused = Bind(settings_.keys, *capturing_, key)) {
    switch (*refused) {
      case BindRefusal::kHelpKey:
        message_ = OverlayText::kHelpKeyRefused;
        break;
      case BindRefusal::kShellKey:
        message_ = OverlayText::kShellKeyRefused;
        break;
      case BindRefusal::kUnnamedKey:
        message_ = OverlayText::kUnnamedKeyRefused;
        break;
    }
    return true;  // still waiting for a key it can bind
  }
  capturing_.reset();
  message_.reset();
  return true;
}

bool HelpOverlay::Pointer(Point at, bool pressed) {
  if (!open_) {
    return false;
  }
  if (firstStart_) {
    // Moving the pointer over the first-start form changes nothing; only a press closes it.
    if (pressed) {
      Close();
    }
    return pressed;
  }
  const int count = static_cast<int>(rows_.size());
  for (int i = 0; i < count; ++i) {
    const Rect row = OverlayLayout::Row(i);
    // The right and bottom edges are exclusive, so neighbouring rows never both match: row 0
    // covers y 49 to 60, and y 61 belongs to row 1.
    if (at.x < row.x || at.y < row.y || at.x >= row.x + row.width || at.y >= row.y + row.height) {
      continue;
    }
    const bool moved = highlighted_ != i;
    highlighted_ = i;
    // While a key is awaited, a press only moves the highlight, so a click cannot change another
    // option or replace the pending capture.
    if (!pressed || capturing_) {
      return moved;
    }
    const Rect value = OverlayLayout::Value(i);
    int direction = 0;
    // Rows without a value have no arrows, so a press anywhere on them chooses. Otherwise the
    // value spans x 250 to 409: 250 to 265 steps down, 394 to 409 steps up, and the rest of the
    // row chooses.
    if (rows_[static_cast<size_t>(i)].value != nullptr && at.x >= value.x &&
        at.x < value.x + value.width) {
      if (at.x < value.x + OverlayLayout::kArrowWidth) {
        direction = -1;
      } else if (at.x >= value.x + value.width - OverlayLayout::kArrowWidth) {
        direction = 1;
      }
    }
    Apply(i, direction);
    return true;
  }
  return false;
}

// The keyboard's first line is built from settings_.keys at each call, so a key bound in the
// overlay shows there at once. The pad and touch lines depend on the language alone.
std::vector<std::string> HelpOverlay::ControlLines() const {
  const Language language = settings_.language;
  const auto text = [language](OverlayText id) { return std::string(Text(language, id)); };
  switch (device_) {
    case InputDevice::kKeyboard: {
      const KeyBindings& keys = settings_.keys;
      const auto key = [&](PlayAction action) { return KeyLabel(keys.KeyFor(action), language); };
      return {key(PlayAction::kWalkLeft) + " " + key(PlayAction::kWalkRight) + " " +
                  text(OverlayText::kKeysWalk) + "   " + key(PlayAction::kJump) + " " +
                  text(OverlayText::kKeysJump) + "   " + key(PlayAction::kPause) + " / Esc " +
                  text(OverlayText::kKeysPause),
              text(OverlayText::kKeysShell)};
    }
    case InputDevice::kPad:
      return {text(OverlayText::kPadLine), text(OverlayText::kPadShell)};
    case InputDevice::kTouch:
      return {text(OverlayText::kTouchLine), text(OverlayText::kTouchShell)};
  }
  // Reached only if device_ holds a value outside the enumerators, as each case above returns.
  return {};
}

}  // namespace sorvane
