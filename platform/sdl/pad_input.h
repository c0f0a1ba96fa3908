// Game controllers as the keyboard: D-pad and left stick as the arrows, the south button (A).
#pragma once

#include <SDL2/SDL.h>

#include <map>
#include <vector>

#include "platform/sdl/input_map.h"

namespace sorvane {

// Where one stick axis points, after the dead zone.
enum class StickDirection { kNone, kNegative, kPositive };

// Leaving the centre takes a deflection of half the range, returning to it a deflection below
// a quarter: the gap keeps a stick held near one threshold from chattering.
constexpr int kStickPress = 16384;
constexpr int kStickRelease = 8192;

// The direction after the axis moved to value (-32768 to 32767), given where it pointed before.
StickDirection NextStickDirection(StickDirection current, int value);

// Turns controller events into inputs. The arrow keys are held while any source holds them
// (either pad, D-pad or stick), so letting go of one while another still holds sends no key-up.
class PadInput {
 public:
  // The inputs that a controller button, axis or removal event raises, in order; none for
  // anything else.
  std::vector<RawInput> Read(const SDL_Event& event);

 private:
  struct Pad {
    bool dpadLeft = false;
    bool dpadRight = false;
    bool dpadUp = false;
    bool dpadDown = false;
    StickDirection stickX = StickDirection::kNone;
    StickDirection stickY = StickDirection::kNone;
    bool south = false;
  };
  struct Held {
    bool left = false;
    bool right = false;
    bool up = false;
    bool down = false;
  };

  Held AllHeld() const;
  void Emit(const Held& before, std::vector<RawInput>& out) const;

  std::map<SDL_JoystickID, Pad> pads_;
};

}  // namespace sorvane
