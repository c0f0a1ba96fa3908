// Input as every platform layer hands it on: keys, the mouse in logical pixels, menu moves and
// the pad's south button, and the form event each raises.
#pragma once

#include <optional>

#include "platform/common/scaling.h"
#include "toolkit/form1.h"
#include "toolkit/form_event.h"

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
  int pad = 0;          // the controller's instance id, for the south button
  bool repeat = false;  // a key-down the keyboard's auto-repeat sent
};

// True for the kinds that the menu navigation turns into form events.
bool IsMenuInput(RawInput::Kind kind);

// The form event an input raises on the form as it is now; none where no handler listens.
std::optional<FormEvent> ToFormEvent(const Form1& form, const RawInput& input);

}  // namespace sorvane
