// Which inputs are menu moves, and the form event a key or mouse input raises where it lands.
#include "platform/common/raw_input.h"

namespace sorvane {

// The pad button's release counts as well as its press. A kind that is true here must find no form
// event in ToFormEvent, or one input could act twice.
bool IsMenuInput(RawInput::Kind kind) {
  switch (kind) {
    case RawInput::Kind::kMenuUp:
    case RawInput::Kind::kMenuDown:
    case RawInput::Kind::kMenuChoose:
    case RawInput::Kind::kPadSouthDown:
    case RawInput::Kind::kPadSouthUp:
      return true;
    default:
      return false;
  }
}

std::optional<FormEvent> ToFormEvent(const Form1& form, const RawInput& input) {
  switch (input.kind) {
    case RawInput::Kind::kKeyDown:
      return FormEvent{FormEvent::Kind::kKeyDown, input.key, 0};
    case RawInput::Kind::kKeyUp:
      return FormEvent{FormEvent::Kind::kKeyUp, input.key, 0};
    case RawInput::Kind::kMouseMove:
    case RawInput::Kind::kMouseDown:
      break;
    default:
      return std::nullopt;  // menu inputs go through the menu navigation
  }
  // Just the mouse kinds get this far, so position is meaningful; keys returned above without a
  // hit test.
  const MouseTarget target = HitTest(form, input.position.x, input.position.y);
  if (input.kind == RawInput::Kind::kMouseDown) {
    // A press counts on a menu entry alone, while a move is also reported over the form's
    // background.
    if (target.kind != MouseTarget::Kind::kMenuEntry) {
      return std::nullopt;
    }
    return FormEvent{FormEvent::Kind::kEntryMouseDown, 0, target.index};
  }
  switch (target.kind) {
    case MouseTarget::Kind::kMenuEntry:
      return FormEvent{FormEvent::Kind::kEntryMouseMove, 0, target.index};
    case MouseTarget::Kind::kFormBackground:
      return FormEvent{FormEvent::Kind::kFormMouseMove, 0, 0};
    case MouseTarget::Kind::kOtherControl:
      return std::nullopt;
  }
  // Reached only if target.kind holds none of the named values; it gives the function a result on
  // that path too.
  return std::nullopt;
}

}  // namespace sorvane
