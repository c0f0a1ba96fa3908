// Controller mapping lines in SDL_GAMECONTROLLERCONFIG's format: what a line says, which lines
// are refused with a reason, and a joystick read through a mapping as the pad input's events.
#include "platform/common/pad_mapping.h"

#include <gtest/gtest.h>

#include <string>

namespace sorvane {
namespace {

// A PlayStation 4 controller as DirectInput reports it (cross is button 1, the D-pad a hat).
constexpr const char* kDualShock =
    "030000004c050000c405000000000000,PS4 Controller,a:b1,b:b2,back:b8,dpdown:h0.4,"
    "dpleft:h0.8,dpright:h0.2,dpup:h0.1,guide:b12,leftshoulder:b4,leftstick:b10,"
    "lefttrigger:a3,leftx:a0,lefty:a1,rightshoulder:b5,rightstick:b11,righttrigger:a4,"
    "rightx:a2,righty:a5,start:b9,x:b0,y:b3,touchpad:b13,platform:Windows,";

// The letter before a number picks the kind of source: a:b1 is button 1, lefty:a1 is axis 1, and
// dpleft:h0.8 is hat 0 with mask 8, kHatLeft. Parts the test never looks at, such as guide or
// touchpad, must still parse without an error.
TEST(PadMapping, ALineSaysWhereEachPartTheGameUsesIsRead) {
  const PadMappings parsed = ParsePadMappings(kDualShock, "Windows");
  // Comparing with an empty list rather than asking for empty() prints the errors themselves when
  // this fails.
  ASSERT_EQ(parsed.errors, std::vector<std::string>{});
  ASSERT_EQ(parsed.mappings.size(), 1U);
  const PadMapping& m = parsed.mappings[0];
  EXPECT_EQ(m.guid, "030000004c050000c405000000000000");
  EXPECT_EQ(m.name, "PS4 Controller");
  EXPECT_EQ(m.south.kind, PadSource::Kind::kButton);
  EXPECT_EQ(m.south.index, 1);
  EXPECT_EQ(m.start.index, 9);
  EXPECT_EQ(m.dpadLeft.kind, PadSource::Kind::kHat);
  EXPECT_EQ(m.dpadLeft.hatMask, kHatLeft);
  EXPECT_EQ(m.leftY.kind, PadSource::Kind::kAxis);
  EXPECT_EQ(m.leftY.index, 1);
}

TEST(PadMapping, BadLinesAreRefusedWithTheirNumberAndTheRestKept) {
  struct Case {
    const char* line;
    const char* reason;  // part of the error; nullptr when the line is taken
  };
  // The last two lines are the accepted ones: an inverted axis, a half axis on either side of the
  // colon, a GUID in capitals, a crc part, and an ending with or without a comma. A sign goes with
  // an axis only, so +a5 passes and +b0 does not. Mask 3 in h0.3 joins up (1) and right (2), while
  // a part wants a single direction.
  const Case cases[] = {
      {"0300,Pad,a:b0", "is not a GUID"},
      {"030000004c050000c405000000000000,Pad", "wants GUID,name"},
      {"030000004c050000c405000000000000,Pad,a:b0,jump:b1", "unknown part 'jump'"},
      {"030000004c050000c405000000000000,Pad,a:x0", "'x0' for a"},
      {"030000004c050000c405000000000000,Pad,a:b", "'b' for a"},
      {"030000004c050000c405000000000000,Pad,dpup:h0.3", "'h0.3' for dpup"},
      {"030000004c050000c405000000000000,Pad,dpup:h0", "'h0' for dpup"},
      {"030000004c050000c405000000000000,Pad,a", "wants part:source"},
      {"030000004c050000c405000000000000,Pad,a:+b0", "'+b0' for a"},
      {"030000004c050000c405000000000000,Pad,a:b0,lefty:a1~,+leftx:b3,", nullptr},
      {"030000004C050000C405000000000000,Pad,a:b0,righttrigger:+a5,crc:1234", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // The comment and the blank line are skipped but still counted, which puts the tested line at
    // number 3. The carriage return must not stick to the last part, or the error would not
    // contain 'x0' with its closing quote right after the 0.
    const std::string text = std::string("# a comment\n\n") + c.line + "\r\n";
    const PadMappings parsed = ParsePadMappings(text, "Windows");
    if (c.reason == nullptr) {
      EXPECT_EQ(parsed.errors, std::vector<std::string>{});
      EXPECT_EQ(parsed.mappings.size(), 1U);
    } else {
      // An assertion, because errors[0] is read next.
      ASSERT_EQ(parsed.errors.size(), 1U);
      EXPECT_NE(parsed.errors[0].find("line 3: "), std::string::npos) << parsed.errors[0];
      EXPECT_NE(parsed.errors[0].find(c.reason), std::string::npos) << parsed.errors[0];
      EXPECT_TRUE(parsed.mappings.empty());
    }
  }
}

// All three lines share a GUID. The Linux line is passed over without an error, First names no
// platform and is taken, and Second then takes its place, leaving one mapping.
TEST(PadMapping, AnotherSystemsLinesAreSkippedAndALaterLineReplacesAnEarlier) {
  const PadMappings parsed = ParsePadMappings(
      "030000004c050000c405000000000000,Linux pad,a:b0,platform:Linux,\n"
      "030000004c050000c405000000000000,First,a:b2,\n"
      "030000004c050000c405000000000000,Second,a:b3,platform:Windows,\n",
      "Windows");
  EXPECT_EQ(parsed.errors, std::vector<std::string>{});
  ASSERT_EQ(parsed.mappings.size(), 1U);
  EXPECT_EQ(parsed.mappings[0].name, "Second");
  EXPECT_EQ(ParsePadMappings(kDualShock, "Linux").mappings.size(), 0U);
}

// Vendor and product stand in the GUID low byte first: 0x054C becomes 4c05 and 0x05C4 becomes
// c405. The lookup has to compare these and the leading bus, 0300, and ignore the CRC in the next
// four digits and the version near the end.
TEST(PadMapping, AUsbControllerIsFoundByVendorAndProductWhateverItsCrcAndVersion) {
  EXPECT_EQ(UsbJoystickGuid(0x054C, 0x05C4), "030000004c050000c405000000000000");
  const PadMappings parsed = ParsePadMappings(kDualShock, "Windows");
  struct Case {
    std::string guid;
    bool found;
  };
  const Case cases[] = {
      {UsbJoystickGuid(0x054C, 0x05C4), true},
      {"030012344c050000c405000001000000", true},   // another CRC and version
      {UsbJoystickGuid(0x054C, 0x09CC), false},     // another product
      {"050000004c050000c405000000000000", false},  // on another bus
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FindPadMapping(parsed.mappings, c.guid) != nullptr, c.found) << c.guid;
  }
}

TEST(PadMapping, AJoystickReadThroughAMappingGivesThePadInputsEvents) {
  // The mapping is copied out because the parse result is a temporary that ends with this
  // statement. If the line were refused, at(0) would throw instead of reading past the end.
  const PadMapping mapping = ParsePadMappings(kDualShock, "Windows").mappings.at(0);
  JoystickState joystick;
  // Sized for the highest sources kDualShock names: b13, a5 and hat 0.
  joystick.buttons.assign(14, false);
  joystick.axes.assign(6, 0);
  joystick.hats.assign(1, 0);
  // With nothing touched the state must equal a default PadState; it is also the starting point
  // for the changes below.
  const PadState rest = ReadPadState(mapping, joystick);
  EXPECT_EQ(rest, PadState{});

  joystick.buttons[1] = true;            // cross
  joystick.buttons[0] = true;            // square: no part of the game's
  joystick.hats[0] = kHatUp | kHatLeft;  // the D-pad up and left at once
  joystick.axes[1] = 20000;              // the stick down
  joystick.buttons[9] = true;            // options
  const PadState pressed = ReadPadState(mapping, joystick);
  EXPECT_TRUE(pressed.south);
  EXPECT_TRUE(pressed.start);
  // Both directions come from one hat value, so each part has to test its own bit rather than
  // compare the whole value.
  EXPECT_TRUE(pressed.dpadUp && pressed.dpadLeft);
  EXPECT_FALSE(pressed.dpadDown || pressed.dpadRight);
  EXPECT_EQ(pressed.leftY, 20000);

  // The checks below rely on the order of the events: D-pad, then south, then the stick.
  const std::vector<PadEvent> events = PadStateChanges(7, rest, pressed);
  ASSERT_EQ(events.size(), 4U);  // left, up, south, the stick's y; Start is the layer's own
  EXPECT_EQ(events[0].button, PadEvent::Button::kDpadLeft);
  EXPECT_EQ(events[1].button, PadEvent::Button::kDpadUp);
  EXPECT_EQ(events[2].button, PadEvent::Button::kSouth);
  EXPECT_TRUE(events[2].down);
  EXPECT_EQ(events[3].kind, PadEvent::Kind::kAxis);
  EXPECT_EQ(events[3].axis, PadEvent::Axis::kLeftY);
  EXPECT_EQ(events[3].value, 20000);
  for (const PadEvent& e : events) {
    EXPECT_EQ(e.pad, 7);
  }
  // A state compared with itself gives no events, so holding a control does not report it again.
  EXPECT_TRUE(PadStateChanges(7, pressed, pressed).empty());
}

TEST(PadMapping, InvertedAndHalfAxesAndPartsBeyondTheJoystickRead) {
  const PadMapping mapping =
      ParsePadMappings(
          "030000004c050000c405000000000000,Pad,lefty:a1~,dpleft:-a0,dpright:+a0,"
          "a:b20,dpup:h3.1,",
          "Windows")
          .mappings.at(0);
  // Two buttons, two axes and no hats, fewer than the mapping asks for; a source that isn't there
  // must read as not pressed.
  JoystickState joystick{{false, false}, {-30000, 12000}, {}};
  PadState state = ReadPadState(mapping, joystick);
  EXPECT_EQ(state.leftY, -12000);
  // Axis 0 is at -30000, which presses the part on its negative half, -a0, and leaves +a0 alone.
  EXPECT_TRUE(state.dpadLeft);
  EXPECT_FALSE(state.dpadRight);
  EXPECT_FALSE(state.south);   // button 20 of a joystick with two
  EXPECT_FALSE(state.dpadUp);  // hat 3 of one with none
  joystick.axes = {-32768, -32768};
  // Turning -32768 round gives 32768, one more than a 16-bit axis can hold, so the result must
  // stop at 32767.
  EXPECT_EQ(ReadPadState(mapping, joystick).leftY, 32767);
}

}  // namespace
}  // namespace sorvane
