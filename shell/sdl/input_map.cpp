// Input translation: only the three playfield keys, and the mouse over the menu and the form.
#include "shell/sdl/input_map.h"

namespace sorvane {

std::optional<int> VirtualKeyFor(SDL_Keycode key) {
  switch (key) {
    case SDLK_LEFT:
      return kVkLeft;
    case SDLK_RIGHT:
      return kVkRight;
    case SDLK_SPACE:
      return kVkSpace;
    default:
      return std::nullopt;
  }
}

std::optional<RawInput> ReadInput(const SDL_Event& event, const Placement& placement) {
  switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      // Auto-repeat arrives as further key-downs, as the playfield's KeyDown expects.
      const std::optional<int> key = VirtualKeyFor(event.key.keysym.sym);
      if (!key) {
        return std::nullopt;
      }
      const auto kind =
          event.type == SDL_KEYDOWN ? RawInput::Kind::kKeyDown : RawInput::Kind::kKeyUp;
      return RawInput{kind, *key, {}};
    }
    case SDL_MOUSEMOTION: {
      const std::optional<Point> at = WindowToLogical(placement, {event.motion.x, event.motion.y});
      if (!at) {
        return std::nullopt;
      }
      return RawInput{RawInput::Kind::kMouseMove, 0, *at};
    }
    case SDL_MOUSEBUTTONDOWN: {
      const std::optional<Point> at = WindowToLogical(placement, {event.button.x, event.button.y});
      if (!at) {
        return std::nullopt;
      }
      return RawInput{RawInput::Kind::kMouseDown, 0, *at};
    }
    default:
      return std::nullopt;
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
  }
  const MouseTarget target = HitTest(form, input.position.x, input.position.y);
  if (input.kind == RawInput::Kind::kMouseDown) {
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
  return std::nullopt;
}

}  // namespace sorvane
