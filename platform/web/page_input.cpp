// Page input records: key codes pass through, canvas positions become logical pixels.
#include "platform/web/page_input.h"

#include "toolkit/form_event.h"

namespace sorvane {
namespace {

// The page sends only the playfield's three keys; anything else is not the game's.
bool PlayfieldKey(int32_t key) { return key == kVkLeft || key == kVkRight || key == kVkSpace; }

}  // namespace

std::optional<RawInput> ReadPageInput(const Placement& placement, int32_t kind, int32_t key,
                                      int32_t x, int32_t y) {
  switch (static_cast<PageInput>(kind)) {
    case PageInput::kKeyDown:
    case PageInput::kKeyUp:
      if (!PlayfieldKey(key)) {
        return std::nullopt;
      }
      return RawInput{static_cast<PageInput>(kind) == PageInput::kKeyDown ? RawInput::Kind::kKeyDown
                                                                          : RawInput::Kind::kKeyUp,
                      key,
                      {},
                      0};
    case PageInput::kMouseMove:
    case PageInput::kMouseDown: {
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
    case PageInput::kPadSouthDown:
      return RawInput{RawInput::Kind::kPadSouthDown, 0, {}, key};
    case PageInput::kPadSouthUp:
      return RawInput{RawInput::Kind::kPadSouthUp, 0, {}, key};
    case PageInput::kShellKey:
      break;  // the shell's, never the game's
  }
  return std::nullopt;
}

std::optional<ShellKey> ReadPageShellKey(int32_t kind, int32_t key) {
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
    default:
      return std::nullopt;
  }
}

}  // namespace sorvane
