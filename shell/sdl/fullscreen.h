// The shell's own fullscreen keys, Alt+Enter and F11, which never reach the game.
#pragma once

#include <SDL2/SDL.h>

namespace sorvane {

// F11, or Enter / keypad Enter with an Alt key held: pressed, released or repeated.
bool IsFullscreenKey(const SDL_KeyboardEvent& key);

// The press that switches between the window and the fullscreen desktop; a held key switches
// only once.
bool TogglesFullscreen(const SDL_KeyboardEvent& key);

}  // namespace sorvane
