// Input translation: the keys by their shared codes, the menu's Enter, and the mouse over the
// menu and the form.
#include "platform/sdl/input_map.h"

#include "platform/common/key_bindings.h"

namespace sorvane {
namespace {

bool IsEnter(SDL_Keycode key) { return key == SDLK_RETURN || key == SDLK_KP_ENTER; }

// Enter, which no playfield handler knows; whether the menu is offered is decided when the game
// takes it. The arrows up and down come as keys: the shell's bindings decide what they do.
std::optional<RawInput> MenuKey(const SDL_KeyboardEvent& key) {
  if (key.type != SDL_KEYDOWN) {
    return std::nullopt;
  }
  // A held Enter must not choose again when a game-over brings the menu back under it.
  if (IsEnter(key.keysym.sym) && key.repeat == 0) {
    return RawInput{RawInput::Kind::kMenuChoose, 0, {}, 0};
  }
  return std::nullopt;
}

}  // namespace

bool IsFullscreenKey(const SDL_KeyboardEvent& key) {
  const SDL_Keycode sym = key.keysym.sym;
  if (sym == SDLK_F11) {
    return true;
  }
  return (sym == SDLK_RETURN || sym == SDLK_KP_ENTER) && (key.keysym.mod & KMOD_ALT) != 0;
}

namespace {

std::optional<ShellKey> ShellKeyFor(const SDL_Keysym& key) {
  switch (key.sym) {
    case SDLK_m:
      return ShellKey::kMuteToggle;
    case SDLK_MINUS:
    case SDLK_KP_MINUS:
      return ShellKey::kVolumeDown;
    case SDLK_PLUS:
    case SDLK_EQUALS:  // '+' is Shift+'=' on most layouts
    case SDLK_KP_PLUS:
      return ShellKey::kVolumeUp;
    case SDLK_SEMICOLON:  // '+' is Shift+';' on Japanese layouts
      return (key.mod & KMOD_SHIFT) != 0 ? std::optional(ShellKey::kVolumeUp) : std::nullopt;
    case SDLK_ESCAPE:
      return ShellKey::kPause;
    case SDLK_r:
      return ShellKey::kWatchBest;
    case SDLK_F1:
      return ShellKey::kHelp;
    default:
      return std::nullopt;
  }
}

}  // namespace

bool IsShellKey(const SDL_KeyboardEvent& key) { return ShellKeyFor(key.keysym).has_value(); }

std::optional<ShellKey> ShellKeyPressed(const SDL_KeyboardEvent& key) {
  if (key.type != SDL_KEYDOWN || key.repeat != 0) {
    return std::nullopt;
  }
  return ShellKeyFor(key.keysym);
}

bool TogglesFullscreen(const SDL_KeyboardEvent& key) {
  return key.type == SDL_KEYDOWN && key.repeat == 0 && IsFullscreenKey(key);
}

std::optional<int> VirtualKeyFor(SDL_Keycode key) {
  if (key >= SDLK_a && key <= SDLK_z) {
    return 'A' + static_cast<int>(key - SDLK_a);
  }
  if (key >= SDLK_0 && key <= SDLK_9) {
    return '0' + static_cast<int>(key - SDLK_0);
  }
  switch (key) {
    case SDLK_LEFT:
      return kVkLeft;
    case SDLK_RIGHT:
      return kVkRight;
    case SDLK_UP:
      return kVkUp;
    case SDLK_DOWN:
      return kVkDown;
    case SDLK_SPACE:
      return kVkSpace;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT:
      return kVkShift;
    case SDLK_LCTRL:
    case SDLK_RCTRL:
      return kVkControl;
    case SDLK_TAB:
      return kVkTab;
    case SDLK_BACKSPACE:
      return kVkBackspace;
    case SDLK_INSERT:
      return kVkInsert;
    case SDLK_DELETE:
      return kVkDelete;
    case SDLK_HOME:
      return kVkHome;
    case SDLK_END:
      return kVkEnd;
    case SDLK_PAGEUP:
      return kVkPageUp;
    case SDLK_PAGEDOWN:
      return kVkPageDown;
    case SDLK_COMMA:
      return kVkComma;
    case SDLK_PERIOD:
      return kVkPeriod;
    default:
      return std::nullopt;
  }
}

std::optional<RawInput> ReadInput(const SDL_Event& event, const Placement& placement) {
  switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      if (IsFullscreenKey(event.key) || IsShellKey(event.key)) {
        return std::nullopt;  // the shell's own keys, never the game's
      }
      if (std::optional<RawInput> menu = MenuKey(event.key)) {
        return menu;
      }
      // Auto-repeat arrives as further key-downs, as the playfield's KeyDown expects.
      const std::optional<int> key = VirtualKeyFor(event.key.keysym.sym);
      if (!key) {
        return std::nullopt;
      }
      RawInput input;
      input.kind = event.type == SDL_KEYDOWN ? RawInput::Kind::kKeyDown : RawInput::Kind::kKeyUp;
      input.key = *key;
      input.repeat = event.key.repeat != 0;
      return input;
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

}  // namespace sorvane
