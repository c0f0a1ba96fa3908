// SDL input to the form's events: key codes, mouse positions in logical pixels, hit-testing.
#pragma once

#include <SDL2/SDL.h>

#include <optional>

#include "platform/common/raw_input.h"
#include "platform/common/scaling.h"
#include "platform/common/shell_keys.h"

namespace sorvane {

// F11, or Enter / keypad Enter with an Alt key held: pressed, released or repeated.
bool IsFullscreenKey(const SDL_KeyboardEvent& key);

// The press that switches between the window and the fullscreen desktop; a held key switches
// only once.
bool TogglesFullscreen(const SDL_KeyboardEvent& key);

// M, Esc, F1, '-' and '+' (with '=', Shift+';' and the keypad's): the shell's own keys, pressed,
// released or repeated.
bool IsShellKey(const SDL_KeyboardEvent& key);

// The shell key a press stands for; none for releases and auto-repeats.
std::optional<ShellKey> ShellKeyPressed(const SDL_KeyboardEvent& key);

// The shared key code (key_bindings.h) for an SDL key; none for keys no binding can take.
std::optional<int> VirtualKeyFor(SDL_Keycode key);

// The input an SDL event carries; none for events that are not game input.
std::optional<RawInput> ReadInput(const SDL_Event& event, const Placement& placement);

}  // namespace sorvane
