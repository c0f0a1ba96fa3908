// SDL input to the form's events: key codes, mouse positions in logical pixels, hit-testing.
#pragma once

#include <SDL2/SDL.h>

#include <optional>

#include "shell/form1.h"
#include "shell/form_event.h"
#include "shell/sdl/scaling.h"

namespace sorvane {

// One input as it arrived, with the mouse already in logical pixels. It is hit-tested only when
// the game takes it, against the form as it is then.
struct RawInput {
  enum class Kind {
    kKeyDown,
    kKeyUp,
    kMouseMove,
    kMouseDown,
    kMenuUp,        // keyboard or pad: highlight the previous entry, if the menu is offered
    kMenuDown,      // keyboard or pad: highlight the next entry
    kMenuChoose,    // Enter: choose the highlighted entry
    kPadSouthDown,  // the pad's A: chooses on the menu, otherwise space
    kPadSouthUp,
  };
  Kind kind = Kind::kKeyDown;
  int key = 0;
  Point position;
  int pad = 0;  // the controller's instance id, for the south button
};

// True for the kinds that the menu navigation turns into form events.
bool IsMenuInput(RawInput::Kind kind);

// The playfield's key code for an SDL key; none for the keys the game ignores.
std::optional<int> VirtualKeyFor(SDL_Keycode key);

// The input an SDL event carries; none for events that are not game input.
std::optional<RawInput> ReadInput(const SDL_Event& event, const Placement& placement);

// The form event an input raises on the form as it is now; none where no handler listens.
std::optional<FormEvent> ToFormEvent(const Form1& form, const RawInput& input);

}  // namespace sorvane
