// The DirectInput pads: the built-in lines cover the common PlayStation and Switch pads by their
// USB ids, the environment's lines replace them, the hat's angles read as the D-pad, and with
// no controller plugged in (as under Wine here) the pads load and report nothing.
#include "platform/win32/direct_input_pads.h"

#include <gtest/gtest.h>

#include <string>

namespace sorvane {
namespace {

TEST(DirectInputPads, TheCommonPadsAreMappedWithTheirSouthButtonAndStart) {
  struct Case {
    int vendor;
    int product;
    int south;
    int start;
  };
  const Case cases[] = {
      {0x054C, 0x05C4, 1, 9},  // PlayStation 4, first model: cross, options
      {0x054C, 0x09CC, 1, 9},  // PlayStation 4, second model
      {0x054C, 0x0CE6, 1, 9},  // PlayStation 5
      {0x057E, 0x2009, 0, 9},  // Switch Pro: B (the south one), plus
  };
  const PadMappings mappings = DirectInputMappings("");
  EXPECT_EQ(mappings.errors, std::vector<std::string>{});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.product);
    const PadMapping* m = FindPadMapping(mappings.mappings, UsbJoystickGuid(c.vendor, c.product));
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->south.kind, PadSource::Kind::kButton);
    EXPECT_EQ(m->south.index, c.south);
    EXPECT_EQ(m->start.index, c.start);
    EXPECT_EQ(m->dpadUp.kind, PadSource::Kind::kHat);
    EXPECT_EQ(m->leftX.kind, PadSource::Kind::kAxis);
  }
  EXPECT_EQ(FindPadMapping(mappings.mappings, UsbJoystickGuid(0x1234, 0x5678)), nullptr);
}

TEST(DirectInputPads, TheEnvironmentsLinesReplaceTheBuiltInOnesAndItsBadLinesAreNamed) {
  const PadMappings mappings = DirectInputMappings(
      "030000004c050000c405000000000000,My pad,a:b2,start:b8,\n"
      "03000000ad1b000001f5000000000000,Other pad,a:b0,dpup:h0.1,\n"
      "not a line\n");
  ASSERT_EQ(mappings.errors.size(), 1U);
  EXPECT_NE(mappings.errors[0].find("line 3"), std::string::npos);
  const PadMapping* replaced = FindPadMapping(mappings.mappings, UsbJoystickGuid(0x054C, 0x05C4));
  ASSERT_NE(replaced, nullptr);
  EXPECT_EQ(replaced->name, "My pad");
  EXPECT_EQ(replaced->south.index, 2);
  EXPECT_NE(FindPadMapping(mappings.mappings, UsbJoystickGuid(0x1BAD, 0xF501)), nullptr);
  EXPECT_NE(FindPadMapping(mappings.mappings, UsbJoystickGuid(0x054C, 0x0CE6)), nullptr);
}

TEST(DirectInputPads, TheHatsAngleReadsAsOneOrTwoDirections) {
  struct Case {
    DWORD pov;
    int mask;
  };
  const Case cases[] = {
      {0xFFFFFFFF, 0},   {0x0000FFFF, 0},
      {0, kHatUp},       {4500, kHatUp | kHatRight},
      {9000, kHatRight}, {13500, kHatRight | kHatDown},
      {18000, kHatDown}, {22500, kHatDown | kHatLeft},
      {27000, kHatLeft}, {31500, kHatLeft | kHatUp},
      {35999, kHatUp},   {8000, kHatRight},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HatFromPov(c.pov), c.mask) << c.pov;
  }
}

TEST(DirectInputPads, WithNoControllerThePadsLoadAndReportNothing) {
  DirectInputPads pads(DirectInputMappings(""));
  EXPECT_TRUE(pads.Poll(nullptr).empty());
  EXPECT_FALSE(pads.AnyConnected());
  pads.Rescan();
  EXPECT_TRUE(pads.Poll(nullptr).empty());
  EXPECT_EQ(pads.TakeStartPresses(), 0);
}

}  // namespace
}  // namespace sorvane
