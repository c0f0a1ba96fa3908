// Input translation: the three playfield keys, the menu keys, and the mouse over the menu and
// the form.
#include "shell/sdl/input_map.h"

#include "shell/sdl/fullscreen.h"

namespace sorvane {
namespace {

bool IsEnter(SDL_Keycode key) { return key == SDLK_RETURN || key == SDLK_KP_ENTER; }

// The menu's keys, which no playfield handler knows; whether the menu is offered is decided
// when the game takes them.
std::optional<RawInput> MenuKey(const SDL_KeyboardEvent& key) {
  if (key.type != SDL_KEYDOWN) {
    return std::nullopt;
  }
  switch (key.keysym.sym) {
    case SDLK_UP:
      return RawInput{RawInput::Kind::kMenuUp, 0, {}, 0};
    case SDLK_DOWN:
      return RawInput{RawInput::Kind::kMenuDown, 0, {}, 0};
    default:
      break;
  }
  // A held Enter must not choose again when a game-over brings the menu back under it.
  if (IsEnter(key.keysym.sym) && key.repeat == 0) {
    return RawInput{RawInput::Kind::kMenuChoose, 0, {}, 0};
  }
  return std::nullopt;
}

}  // namespace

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
      if (IsFullscreenKey(event.key)) {
        return std::nullopt;  // the shell's own key, never the game's
      }
      if (std::optional<RawInput> menu = MenuKey(event.key)) {
        return menu;
      }
      // Auto-repeat arrives as further key-downs, as the playfield's KeyDown expects.
      const std::optional<int> key = VirtualKeyFor(event.key.keysym.sym);
      if (!key) {
        return std::nullopt;
      }
      const auto kind =
          event.type == SDL_KEYDOWN ? RawInput::Kind::kKeyDown : RawInput::Kind::kKeyUp;
      return RawInput{kind, *key, {}, 0};
    }
    case SDL_MOUSEMOTION: {
      const std::optional<Point> at = WindowToLogical(placement, {event.motion.x, event.motion.y});
      if (!at) {
        return std::nullopt;
      }
      return RawInput{RawInput::Kind::kMouseMove, 0, *at, 0};
    }
    case SDL_MOUSEBUTTONDOWN: {
      const std::optional<Point> at = WindowToLogical(placement, {event.button.x, event.button.y});
      if (!at) {
        return std::nullopt;
      }
      return RawInput{RawInput::Kind::kMouseDown, 0, *at, 0};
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
    default:
      return std::nullopt;  // menu inputs go through the menu navigation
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
