// Page input records: key codes pass through, canvas positions become logical pixels.
#include "platform/web/page_input.h"

#include <algorithm>
#include <iterator>

#include "platform/common/key_bindings.h"
#include "toolkit/form_event.h"

namespace sorvane {

// Turns the integers of one queued page record into typed input. The readers keep no state; each
// accepts its own kinds and returns nothing for the others, so a caller can try them in turn.
// WebPlatform::TakePageInput asks for a shell key first, then a pad event, then raw input, and
// stops at the first match. That order matters for F1, whose press arrives as an ordinary kKeyDown
// record. The kind is cast unchecked: PageInput has a fixed underlying type, so an unknown number
// is a valid value that matches no case.
std::optional<RawInput> ReadPageInput(const Placement& placement, int32_t kind, int32_t key,
                                      int32_t x, int32_t y) {
  switch (static_cast<PageInput>(kind)) {
    case PageInput::kKeyDown:
    case PageInput::kKeyUp: {
      // Only keys a binding can take; the shell's bindings decide what each does.
      if (!KeyName(key)) {
        return std::nullopt;
      }
      RawInput input;
      input.kind = static_cast<PageInput>(kind) == PageInput::kKeyDown ? RawInput::Kind::kKeyDown
                                                                       : RawInput::Kind::kKeyUp;
      input.key = key;
      // x is a flag here, not a position, and counts only on a press: a release with x at 1 is
      // still no repeat.
      input.repeat = input.kind == RawInput::Kind::kKeyDown && x == 1;
      return input;
    }
    case PageInput::kMouseMove:
    case PageInput::kMouseDown: {
      // Uses the placement at the time of reading, so a resize has to be applied before the
      // records queued after it are read.
      const std::optional<Point> point = WindowToLogical(placement, {x, y});
      if (!point) {
        return std::nullopt;
      }
      const auto rawKind = static_cast<PageInput>(kind) == PageInput::kMouseMove
                               ? RawInput::Kind::kMouseMove
                               : RawInput::Kind::kMouseDown;
      return RawInput{rawKind, 0, *point, 0};
    }
    case PageInput::kMenuUp:
      return RawInput{RawInput::Kind::kMenuUp, 0, {}, 0};
    case PageInput::kMenuDown:
      return RawInput{RawInput::Kind::kMenuDown, 0, {}, 0};
    case PageInput::kMenuChoose:
      return RawInput{RawInput::Kind::kMenuChoose, 0, {}, 0};
    case PageInput::kPadButton:
    case PageInput::kPadAxis:
    case PageInput::kPadRemoved:
    case PageInput::kShellKey:
    case PageInput::kTouchScreen:
    case PageInput::kLanguage:
      break;  // the pads' events, the shell's keys, the device and the language, read apart
  }
  return std::nullopt;
}

// Reads the three pad kinds; key is the pad's index for each of them and is passed on unchecked.
std::optional<PadEvent> ReadPagePadEvent(int32_t kind, int32_t key, int32_t x, int32_t y) {
  using Button = PadEvent::Button;
  PadEvent event;
  event.pad = key;
  switch (static_cast<PageInput>(kind)) {
    case PageInput::kPadButton: {
      // The order is the page's numbering of x, so x = 4 gives kSouth; reordering the list would
      // remap the buttons.
      constexpr Button kButtons[] = {Button::kDpadLeft, Button::kDpadRight, Button::kDpadUp,
                                     Button::kDpadDown, Button::kSouth,     Button::kBack};
      if (x < 0 || x >= static_cast<int32_t>(std::size(kButtons))) {
        return std::nullopt;
      }
      event.kind = PadEvent::Kind::kButton;
      event.button = kButtons[x];
      event.down = y != 0;
      return event;
    }
    case PageInput::kPadAxis:
      if (x != 0 && x != 1) {
        return std::nullopt;
      }
      event.kind = PadEvent::Kind::kAxis;
      event.axis = x == 0 ? PadEvent::Axis::kLeftX : PadEvent::Axis::kLeftY;
      // Holds the value to the signed 16-bit range: 40000 becomes 32767.
      event.value = std::clamp(y, -32768, 32767);
      return event;
    case PageInput::kPadRemoved:
      event.kind = PadEvent::Kind::kRemoved;
      return event;
    default:
      return std::nullopt;
  }
}

std::optional<Language> ReadPageLanguage(int32_t kind, int32_t key) {
  // The key is checked here, so the return below can take anything but 1 as Japanese.
  if (static_cast<PageInput>(kind) != PageInput::kLanguage || (key != 0 && key != 1)) {
    return std::nullopt;
  }
  return key == 1 ? Language::kEnglish : Language::kJapanese;
}

std::optional<ShellKey> ReadPageShellKey(int32_t kind, int32_t key) {
  // F1 comes as the key it is, from the keyboard or the page's help button; its release is
  // nobody's.
  if (static_cast<PageInput>(kind) == PageInput::kKeyDown && key == kVkF1) {
    return ShellKey::kHelp;
  }
  if (static_cast<PageInput>(kind) != PageInput::kShellKey) {
    return std::nullopt;
  }
  switch (key) {
    case 0:
      return ShellKey::kMuteToggle;
    case 1:
      return ShellKey::kVolumeDown;
    case 2:
      return ShellKey::kVolumeUp;
    case 3:
      return ShellKey::kPause;
    case 4:
      return ShellKey::kWatchBest;
    default:
      return std::nullopt;
  }
}

}  // namespace sorvane
