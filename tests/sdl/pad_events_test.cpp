// SDL's controller events as the shared pad input's events: the D-pad, A and the left stick;
// every other button and axis is none.
#include "platform/sdl/pad_events.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sorvane {
namespace {

// Zero-fills the event, then sets the type and the union member that goes with it, here cbutton.
// The pad defaults to 1, so a row names one only to check that another id is carried through.
SDL_Event Button(bool down, Uint8 button, SDL_JoystickID pad = 1) {
  SDL_Event e{};
  e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
  e.cbutton.which = pad;
  e.cbutton.button = button;
  return e;
}

// The cast keeps the low 16 bits, so callers must stay within -32768 to 32767; 40000 would arrive
// as -25536.
SDL_Event Axis(Uint8 axis, int value, SDL_JoystickID pad = 1) {
  SDL_Event e{};
  e.type = SDL_CONTROLLERAXISMOTION;
  e.caxis.which = pad;
  e.caxis.axis = axis;
  e.caxis.value = static_cast<Sint16>(value);
  return e;
}

// In a removal event cdevice.which is the joystick's instance id, the same kind of id that button
// and axis events carry.
SDL_Event Removed(SDL_JoystickID pad) {
  SDL_Event e{};
  e.type = SDL_CONTROLLERDEVICEREMOVED;
  e.cdevice.which = pad;
  return e;
}

// Turns the optional into one string, so a single comparison covers kind, control, state and pad.
// Enumerators print as numbers, which ties the expected texts to their values: D-pad right must be
// 1 and A must be 4.
std::string Describe(const std::optional<PadEvent>& e) {
  if (!e) {
    return "none";
  }
  switch (e->kind) {
    case PadEvent::Kind::kButton:
      return "button " + std::to_string(static_cast<int>(e->button)) + (e->down ? " down" : " up") +
             " pad " + std::to_string(e->pad);
    case PadEvent::Kind::kAxis:
      return "axis " + std::to_string(static_cast<int>(e->axis)) + " " + std::to_string(e->value) +
             " pad " + std::to_string(e->pad);
    case PadEvent::Kind::kRemoved:
      return "removed pad " + std::to_string(e->pad);
  }
  // Reached only if kind holds none of the three values above; the text matches no row, so the
  // test would fail.
  return "?";
}

TEST(PadEvents, SdlControllerEventsMapToPadEvents) {
  struct Case {
    SDL_Event event;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {Button(true, SDL_CONTROLLER_BUTTON_DPAD_LEFT), "button 0 down pad 1"},
      {Button(false, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 3), "button 1 up pad 3"},
      {Button(true, SDL_CONTROLLER_BUTTON_DPAD_UP), "button 2 down pad 1"},
      {Button(true, SDL_CONTROLLER_BUTTON_DPAD_DOWN), "button 3 down pad 1"},
      {Button(true, SDL_CONTROLLER_BUTTON_A, 7), "button 4 down pad 7"},
      {Axis(SDL_CONTROLLER_AXIS_LEFTX, -32768), "axis 0 -32768 pad 1"},
      {Axis(SDL_CONTROLLER_AXIS_LEFTY, 20000, 2), "axis 1 20000 pad 2"},
      {Removed(4), "removed pad 4"},
      {Button(true, SDL_CONTROLLER_BUTTON_B), "none"},
      {Button(true, SDL_CONTROLLER_BUTTON_START), "none"},
      {Axis(SDL_CONTROLLER_AXIS_RIGHTX, 30000), "none"},
      {Axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 30000), "none"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Describe(PadEventOf(c.event)), c.expected) << c.expected;
  }
}

}  // namespace
}  // namespace sorvane
