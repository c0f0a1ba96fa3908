// Which key events belong to the fullscreen switch.
#include "shell/sdl/fullscreen.h"

namespace sorvane {

bool IsFullscreenKey(const SDL_KeyboardEvent& key) {
  const SDL_Keycode sym = key.keysym.sym;
  if (sym == SDLK_F11) {
    return true;
  }
  return (sym == SDLK_RETURN || sym == SDLK_KP_ENTER) && (key.keysym.mod & KMOD_ALT) != 0;
}

bool TogglesFullscreen(const SDL_KeyboardEvent& key) {
  return key.type == SDL_KEYDOWN && key.repeat == 0 && IsFullscreenKey(key);
}

}  // namespace sorvane
