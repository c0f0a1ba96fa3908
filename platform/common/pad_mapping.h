// Controller mappings in the text format of SDL_GAMECONTROLLERCONFIG (one line per controller:
// GUID,name,a:b1,dpup:h0.1,leftx:a0,...), so the same lines serve both desktop builds, and the
// state of a plain joystick read through one of them.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/common/pad_input.h"

namespace sorvane {

// Hat directions as the format's hH.M mask has them.
constexpr int kHatUp = 1;
constexpr int kHatRight = 2;
constexpr int kHatDown = 4;
constexpr int kHatLeft = 8;

// Where one of the controller's parts is read on the joystick.
struct PadSource {
  enum class Kind { kNone, kButton, kAxis, kHat };
  enum class Range { kWhole, kPositive, kNegative };  // an axis's whole travel or one half
  Kind kind = Kind::kNone;
  int index = 0;    // button, axis or hat number
  int hatMask = 0;  // for a hat: the direction that presses this part
  Range range = Range::kWhole;
  bool inverted = false;  // "~": the axis counts the other way
};

// One line: the controller it is for and where the parts this game uses are read. Parts the
// game has no use for (the other buttons, the right stick, triggers) are checked and skipped.
struct PadMapping {
  std::string guid;  // 32 hex digits, lower case
  std::string name;
  PadSource south;  // "a"
  PadSource start;
  PadSource dpadUp;
  PadSource dpadDown;
  PadSource dpadLeft;
  PadSource dpadRight;
  PadSource leftX;
  PadSource leftY;
};

struct PadMappings {
  std::vector<PadMapping> mappings;
  // One line per refused line, naming the line and what is wrong, for stderr.
  std::vector<std::string> errors;
};

// The mappings of text, one per line; blank lines and lines opening with '#' say nothing. A line
// with a "platform:" field for another system than platformName is skipped, as SDL skips it.
// A later line for the same GUID replaces an earlier one.
PadMappings ParsePadMappings(std::string_view text, std::string_view platformName);

// Writes each refused line's error to stderr, one line each, naming the variable it came from.
void ReportPadMappingErrors(const std::vector<std::string>& errors);

// The GUID of a USB joystick by its vendor and product ids, as SDL forms it (bus 3, no CRC),
// so that a line written for it by SDL's tools is found.
std::string UsbJoystickGuid(int vendor, int product);

// The mapping for guid; a line whose GUID differs only in its CRC (bytes 2 and 3) or its version
// (bytes 12 and 13) counts too, as the same controller under another driver or firmware.
const PadMapping* FindPadMapping(const std::vector<PadMapping>& mappings, std::string_view guid);

// A joystick's raw state: buttons, axes (-32768 to 32767) and hats (kHat* masks).
struct JoystickState {
  std::vector<bool> buttons;
  std::vector<int> axes;
  std::vector<int> hats;
};

// The parts the game uses, as a mapping reads them from a joystick.
struct PadState {
  bool south = false;
  bool start = false;
  bool dpadUp = false;
  bool dpadDown = false;
  bool dpadLeft = false;
  bool dpadRight = false;
  int leftX = 0;  // -32768 to 32767, positive to the right
  int leftY = 0;  // positive down
  bool operator==(const PadState&) const = default;
};

PadState ReadPadState(const PadMapping& mapping, const JoystickState& joystick);

// The shared pad input's events that take pad from before to after (Start is not one of them:
// the platform layer counts its presses as the pause key).
std::vector<PadEvent> PadStateChanges(int pad, const PadState& before, const PadState& after);

}  // namespace sorvane
