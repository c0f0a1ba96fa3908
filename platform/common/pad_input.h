// Game controllers as the keyboard: D-pad and left stick as the arrows, the south button (A),
// from the few controller events every platform layer can report.
#pragma once

#include <map>
#include <vector>

#include "platform/common/raw_input.h"

namespace sorvane {

// Where one stick axis points, after the dead zone.
enum class StickDirection { kNone, kNegative, kPositive };

// Leaving the centre takes a deflection of half the range, returning to it a deflection below
// a quarter: the gap keeps a stick held near one threshold from chattering.
constexpr int kStickPress = 16384;
constexpr int kStickRelease = 8192;

// The direction after the axis moved to value (-32768 to 32767), given where it pointed before.
StickDirection NextStickDirection(StickDirection current, int value);

// One change on one controller, as a platform layer reads it from its own controller API.
struct PadEvent {
  enum class Kind { kButton, kAxis, kRemoved };
  // kBack (Select) opens the help: the shell takes it before PadInput.
  enum class Button { kDpadLeft, kDpadRight, kDpadUp, kDpadDown, kSouth, kBack };
  enum class Axis { kLeftX, kLeftY };  // -32768 to 32767, positive to the right and down
  Kind kind = Kind::kButton;
  int pad = 0;  // the controller's id, stable while it stays plugged in
  Button button = Button::kSouth;
  bool down = false;
  Axis axis = Axis::kLeftX;
  int value = 0;
};

// Turns controller events into inputs. The arrow keys are held while any source holds them
// (either pad, D-pad or stick), so letting go of one while another still holds sends no key-up.
class PadInput {
 public:
  // The inputs that one event raises, in order.
  std::vector<RawInput> Read(const PadEvent& event);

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

  std::map<int, Pad> pads_;
};

}  // namespace sorvane
