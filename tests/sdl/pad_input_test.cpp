// Game controllers as arrow keys: the stick's dead zone and hysteresis, several sources at once,
// the south button and pulling a pad out while it is held.
#include "platform/sdl/pad_input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sorvane {
namespace {

using Dir = StickDirection;

TEST(Stick, DeadZoneAndHysteresis) {
  struct Case {
    Dir from;
    int value;
    Dir to;
  };
  // The rows sit on both sides of each threshold. A press counts at exactly kStickPress, and a
  // held direction survives at exactly kStickRelease but not one step closer to the centre.
  // Holding at kStickPress - 1 also requires the release threshold to be lower than the press
  // threshold.
  const std::vector<Case> cases = {
      {Dir::kNone, 0, Dir::kNone},
      {Dir::kNone, kStickPress - 1, Dir::kNone},  // inside the dead zone
      {Dir::kNone, kStickPress, Dir::kPositive},
      {Dir::kNone, 32767, Dir::kPositive},
      {Dir::kNone, -kStickPress + 1, Dir::kNone},
      {Dir::kNone, -kStickPress, Dir::kNegative},
      {Dir::kNone, -32768, Dir::kNegative},
      // Once held, the stick must come back past the lower threshold to let go.
      {Dir::kPositive, kStickPress - 1, Dir::kPositive},
      {Dir::kPositive, kStickRelease, Dir::kPositive},
      {Dir::kPositive, kStickRelease - 1, Dir::kNone},
      {Dir::kNegative, -kStickRelease, Dir::kNegative},
      {Dir::kNegative, -kStickRelease + 1, Dir::kNone},
      // A flick across the centre between two reports.
      {Dir::kPositive, -kStickPress, Dir::kNegative},
      {Dir::kNegative, 32767, Dir::kPositive},
      {Dir::kPositive, -kStickPress + 1, Dir::kNone},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NextStickDirection(c.from, c.value), c.to)
        << static_cast<int>(c.from) << " -> " << c.value;
  }
}

// The first reading, 17000, has to press, and the lowest one, 9000, must still hold. With a single
// inclusive threshold at 16000 the same eight readings would change direction eight times.
TEST(Stick, ANoisyStickNearTheThresholdDoesNotChatter) {
  Dir d = Dir::kNone;
  int changes = 0;
  // Jitter of a few thousand around the press threshold, after one real press.
  for (const int v : {17000, 15000, 16500, 12000, 16400, 9000, 16000, 13000}) {
    // The previous result goes back in with each reading, because the same value can mean held or
    // idle depending on where the stick was.
    const Dir next = NextStickDirection(d, v);
    changes += next != d ? 1 : 0;
    d = next;
  }
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(d, Dir::kPositive);
}

SDL_Event Button(bool down, Uint8 button, SDL_JoystickID pad = 1) {
  SDL_Event e{};
  e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
  e.cbutton.which = pad;
  e.cbutton.button = button;
  return e;
}

// A reading is an absolute position, not a movement, so a row lets go of the stick by sending a
// value near 0.
SDL_Event Axis(Uint8 axis, int value, SDL_JoystickID pad = 1) {
  SDL_Event e{};
  e.type = SDL_CONTROLLERAXISMOTION;
  e.caxis.which = pad;
  e.caxis.axis = axis;
  e.caxis.value = static_cast<Sint16>(value);
  return e;
}

// The event names only the pad, so any releases it causes must come from what PadInput remembers
// of that pad's held controls.
SDL_Event Removed(SDL_JoystickID pad) {
  SDL_Event e{};
  e.type = SDL_CONTROLLERDEVICEREMOVED;
  e.cdevice.which = pad;
  return e;
}

// Each input ends with a space, the last one too, so expected texts need the trailing space and no
// inputs at all give an empty string.
std::string Describe(const std::vector<RawInput>& inputs) {
  std::string out;
  for (const RawInput& in : inputs) {
    switch (in.kind) {
      case RawInput::Kind::kKeyDown:
        out += "down(" + std::to_string(in.key) + ") ";
        break;
      case RawInput::Kind::kKeyUp:
        out += "up(" + std::to_string(in.key) + ") ";
        break;
      case RawInput::Kind::kMenuUp:
        out += "menu-up ";
        break;
      case RawInput::Kind::kMenuDown:
        out += "menu-down ";
        break;
      case RawInput::Kind::kPadSouthDown:
        out += "A-down(" + std::to_string(in.pad) + ") ";
        break;
      case RawInput::Kind::kPadSouthUp:
        out += "A-up(" + std::to_string(in.pad) + ") ";
        break;
      default:
        // An unexpected kind leaves a visible word instead of vanishing, so the row that produced
        // it fails.
        out += "other ";
        break;
    }
  }
  return out;
}

TEST(PadInput, EventSequencesBecomeKeysAndMenuMoves) {
  constexpr Uint8 kLeftX = SDL_CONTROLLER_AXIS_LEFTX;
  constexpr Uint8 kLeftY = SDL_CONTROLLER_AXIS_LEFTY;
  struct Case {
    const char* name;
    std::vector<SDL_Event> events;
    std::string inputs;
  };
  // A key goes down with its first source and up with its last. In the D-pad and stick row, the
  // button sends down(39), the stick at 30000 adds nothing, the button's release is silent because
  // the stick still holds, and the stick at 0 sends up(39). A flick makes one event yield two
  // inputs, with up(37) before down(39), so the opposite keys do not overlap. Menu steps have no
  // release: -30000 steps up, while -20000 and 0 add nothing.
  const std::vector<Case> cases = {
      {"D-pad right",
       {Button(true, SDL_CONTROLLER_BUTTON_DPAD_RIGHT),
        Button(false, SDL_CONTROLLER_BUTTON_DPAD_RIGHT)},
       "down(39) up(39) "},
      {"D-pad left", {Button(true, SDL_CONTROLLER_BUTTON_DPAD_LEFT)}, "down(37) "},
      {"stick right and back through the dead zone",
       {Axis(kLeftX, 3000), Axis(kLeftX, 20000), Axis(kLeftX, 30000), Axis(kLeftX, 12000),
        Axis(kLeftX, 2000)},
       "down(39) up(39) "},
      {"stick flicked from left to right",
       {Axis(kLeftX, -30000), Axis(kLeftX, 30000)},
       "down(37) up(37) down(39) "},
      {"D-pad and stick together: one key, released with the last",
       {Button(true, SDL_CONTROLLER_BUTTON_DPAD_RIGHT), Axis(kLeftX, 30000),
        Button(false, SDL_CONTROLLER_BUTTON_DPAD_RIGHT), Axis(kLeftX, 0)},
       "down(39) up(39) "},
      {"two pads holding right",
       {Button(true, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 1),
        Button(true, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 2),
        Button(false, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 1),
        Button(false, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 2)},
       "down(39) up(39) "},
      {"up and down step the menu once per press",
       {Button(true, SDL_CONTROLLER_BUTTON_DPAD_DOWN),
        Button(false, SDL_CONTROLLER_BUTTON_DPAD_DOWN), Axis(kLeftY, -30000), Axis(kLeftY, -20000),
        Axis(kLeftY, 0)},
       "menu-down menu-up "},
      {"the south button",
       {Button(true, SDL_CONTROLLER_BUTTON_A, 7), Button(false, SDL_CONTROLLER_BUTTON_A, 7)},
       "A-down(7) A-up(7) "},
      {"other buttons and axes are ignored",
       {Button(true, SDL_CONTROLLER_BUTTON_B), Button(true, SDL_CONTROLLER_BUTTON_START),
        Axis(SDL_CONTROLLER_AXIS_RIGHTX, 30000), Axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 30000)},
       ""},
      {"a pad pulled out while held lets go",
       {Button(true, SDL_CONTROLLER_BUTTON_A, 2), Axis(kLeftX, -30000, 2), Removed(2)},
       "A-down(2) down(37) A-up(2) up(37) "},
      {"pulling out one of two pads keeps the other's key",
       {Button(true, SDL_CONTROLLER_BUTTON_DPAD_LEFT, 1),
        Button(true, SDL_CONTROLLER_BUTTON_DPAD_LEFT, 2), Removed(1)},
       "down(37) "},
      {"an unknown pad's removal", {Removed(9)}, ""},
  };
  for (const Case& c : cases) {
    // Held controls carry over between Read calls, so each row needs its own PadInput. The "D-pad
    // left" row ends with the key still held; a shared object would then swallow the down(37) that
    // the flick row expects.
    PadInput pad;
    std::vector<RawInput> all;
    for (const SDL_Event& e : c.events) {
      // One event may give no input, one or several. They are joined in order, so a row checks the
      // whole sequence but not which event produced which input.
      const std::vector<RawInput> got = pad.Read(e);
      all.insert(all.end(), got.begin(), got.end());
    }
    EXPECT_EQ(Describe(all), c.inputs) << c.name;
  }
}

}  // namespace
}  // namespace sorvane
