// Game controllers as arrow keys: the stick's dead zone and hysteresis, several sources at once,
// the south button and pulling a pad out while it is held.
#include "platform/common/pad_input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sorvane {
namespace {

using Dir = StickDirection;

// Pressing counts from kStickPress itself, while letting go needs a value strictly below
// kStickRelease; the negative side mirrors both. The opposite direction is taken only at the full
// press threshold: from kPositive, -kStickPress goes straight to kNegative, but one unit short of
// it gives kNone.
TEST(Stick, DeadZoneAndHysteresis) {
  struct Case {
    // The direction held before the report is part of the input, because one value can have two
    // answers: kStickPress - 1 stays kNone from kNone but stays kPositive from kPositive.
    Dir from;
    int value;
    Dir to;
  };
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

// The first value, 17000, has to press, and everything after it down to 9000 has to stay held, so
// this passes only while kStickRelease is no higher than 9000.
TEST(Stick, ANoisyStickNearTheThresholdDoesNotChatter) {
  Dir d = Dir::kNone;
  int changes = 0;
  // Jitter of a few thousand around the press threshold, after one real press.
  for (const int v : {17000, 15000, 16500, 12000, 16400, 9000, 16000, 13000}) {
    const Dir next = NextStickDirection(d, v);
    // Count before d is overwritten, since next is compared with the direction of the previous
    // report.
    changes += next != d ? 1 : 0;
    d = next;
  }
  // The count alone would also accept a single change to the wrong side, so the final direction is
  // checked as well.
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(d, Dir::kPositive);
}

using Button = PadEvent::Button;
using Axis = PadEvent::Axis;

// The axis and the value are fillers for a button event; the braces follow the order kind, pad,
// button, down, axis, value.
PadEvent Press(bool down, Button button, int pad = 1) {
  return {PadEvent::Kind::kButton, pad, button, down, Axis::kLeftX, 0};
}

// The value is the stick's new position, not a step from the last one, so a case lets go of the
// stick by sending 0.
PadEvent Move(Axis axis, int value, int pad = 1) {
  return {PadEvent::Kind::kAxis, pad, Button::kSouth, false, axis, value};
}

// A removal carries only the pad's number. What has to be released must come from what PadInput
// remembers of that pad's earlier events.
PadEvent Removed(int pad) {
  return {PadEvent::Kind::kRemoved, pad, Button::kSouth, false, Axis::kLeftX, 0};
}

// Turns the inputs into one string in their order, so a wrong order fails as surely as a wrong
// input. Each entry ends in a space, which is why the expected strings do too; no inputs give an
// empty string.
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
      // An unexpected kind still leaves a mark, so it breaks the comparison instead of vanishing.
      default:
        out += "other ";
        break;
    }
  }
  return out;
}

TEST(PadInput, EventSequencesBecomeKeysAndMenuMoves) {
  struct Case {
    const char* name;
    std::vector<PadEvent> events;
    std::string inputs;
  };
  // Keys are shared by all sources and pads: 39 goes down with the first one held and up with the
  // last. The south button is reported per pad, and menu steps have no release. In the dead zone
  // case 3000 gives nothing, 20000 presses, 30000 and 12000 hold, and 2000 releases.
  const std::vector<Case> cases = {
      {"D-pad right",
       {Press(true, Button::kDpadRight), Press(false, Button::kDpadRight)},
       "down(39) up(39) "},
      {"D-pad left", {Press(true, Button::kDpadLeft)}, "down(37) "},
      {"stick right and back through the dead zone",
       {Move(Axis::kLeftX, 3000), Move(Axis::kLeftX, 20000), Move(Axis::kLeftX, 30000),
        Move(Axis::kLeftX, 12000), Move(Axis::kLeftX, 2000)},
       "down(39) up(39) "},
      {"stick flicked from left to right",
       {Move(Axis::kLeftX, -30000), Move(Axis::kLeftX, 30000)},
       "down(37) up(37) down(39) "},
      {"D-pad and stick together: one key, released with the last",
       {Press(true, Button::kDpadRight), Move(Axis::kLeftX, 30000),
        Press(false, Button::kDpadRight), Move(Axis::kLeftX, 0)},
       "down(39) up(39) "},
      {"two pads holding right",
       {Press(true, Button::kDpadRight, 1), Press(true, Button::kDpadRight, 2),
        Press(false, Button::kDpadRight, 1), Press(false, Button::kDpadRight, 2)},
       "down(39) up(39) "},
      {"up and down step the menu once per press",
       {Press(true, Button::kDpadDown), Press(false, Button::kDpadDown), Move(Axis::kLeftY, -30000),
        Move(Axis::kLeftY, -20000), Move(Axis::kLeftY, 0)},
       "menu-down menu-up "},
      {"the south button",
       {Press(true, Button::kSouth, 7), Press(false, Button::kSouth, 7)},
       "A-down(7) A-up(7) "},
      {"a repeated report of a held button",
       {Press(true, Button::kSouth), Press(true, Button::kSouth)},
       "A-down(1) "},
      {"a pad pulled out while held lets go",
       {Press(true, Button::kSouth, 2), Move(Axis::kLeftX, -30000, 2), Removed(2)},
       "A-down(2) down(37) A-up(2) up(37) "},
      {"pulling out one of two pads keeps the other's key",
       {Press(true, Button::kDpadLeft, 1), Press(true, Button::kDpadLeft, 2), Removed(1)},
       "down(37) "},
      {"an unknown pad's removal", {Removed(9)}, ""},
  };
  for (const Case& c : cases) {
    // A new PadInput for each case, because it remembers what is held; a key left down by one case
    // would swallow the press of the next.
    PadInput pad;
    std::vector<RawInput> all;
    for (const PadEvent& e : c.events) {
      // One event may give no input or several: the flick from -30000 to 30000 returns up(37) and
      // down(39) from a single call.
      const std::vector<RawInput> got = pad.Read(e);
      all.insert(all.end(), got.begin(), got.end());
    }
    EXPECT_EQ(Describe(all), c.inputs) << c.name;
  }
}

}  // namespace
}  // namespace sorvane
