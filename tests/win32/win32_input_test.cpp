// Key messages as the shell takes them: every key a binding can take by its code, with its
// repeats, Enter once per press, the fullscreen keys never; and the key message's bits.
#include "platform/win32/win32_input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "toolkit/form_event.h"

namespace sorvane {
namespace {

std::string Describe(const std::optional<RawInput>& input) {
  if (!input) {
    return "none";
  }
  switch (input->kind) {
    case RawInput::Kind::kKeyDown:
      return "down(" + std::to_string(input->key) + ")";
    case RawInput::Kind::kKeyUp:
      return "up(" + std::to_string(input->key) + ")";
    case RawInput::Kind::kMenuUp:
      return "menu-up";
    case RawInput::Kind::kMenuDown:
      return "menu-down";
    case RawInput::Kind::kMenuChoose:
      return "menu-choose";
    default:
      return "other";
  }
}

TEST(Win32Keys, KeyMessagesBecomeTheGamesInputs) {
  struct Case {
    KeyMessage key;
    std::string input;
    bool togglesFullscreen;
  };
  const std::vector<Case> cases = {
      {{true, VK_RIGHT, false, false}, "down(39)", false},
      {{true, VK_RIGHT, true, false}, "down(39)", false},  // repeats reach the playfield
      {{false, VK_RIGHT, false, false}, "up(39)", false},
      {{true, VK_LEFT, false, false}, "down(37)", false},
      {{false, VK_SPACE, false, false}, "up(32)", false},
      {{true, VK_UP, false, false}, "down(38)", false},  // the bindings make it a menu move
      {{true, VK_DOWN, true, false}, "down(40)", false},
      {{false, VK_DOWN, false, false}, "up(40)", false},
      {{true, VK_RETURN, false, false}, "menu-choose", false},
      {{true, VK_RETURN, true, false}, "none", false},  // a held Enter chooses once
      {{true, VK_RETURN, false, true}, "none", true},   // Alt+Enter
      {{true, VK_RETURN, true, true}, "none", false},   // held: switches once
      {{false, VK_RETURN, false, true}, "none", false},
      {{true, VK_F11, false, false}, "none", true},
      {{true, 'A', false, false}, "down(65)", false},
      {{false, 'P', false, false}, "up(80)", false},
      {{true, VK_RSHIFT, false, false}, "down(16)", false},
      {{true, VK_F12, false, false}, "none", false},
      {{true, VK_NUMPAD4, false, false}, "none", false},
      {{true, VK_ESCAPE, false, false}, "none", false},
  };
  for (const Case& c : cases) {
    const std::string name = std::to_string(c.key.key) + (c.key.down ? " down" : " up") +
                             (c.key.repeat ? " repeat" : "") + (c.key.alt ? " alt" : "");
    EXPECT_EQ(Describe(KeyInput(c.key)), c.input) << name;
    EXPECT_EQ(TogglesFullscreen(c.key), c.togglesFullscreen) << name;
  }
}

TEST(Win32Keys, TheMessagesBitsGiveRepeatAndAlt) {
  constexpr LPARAM kWasDown = LPARAM{1} << 30;
  constexpr LPARAM kAlt = LPARAM{1} << 29;
  const KeyMessage first = ReadKeyMessage(WM_KEYDOWN, VK_RIGHT, 1);
  EXPECT_TRUE(first.down);
  EXPECT_FALSE(first.repeat);
  EXPECT_FALSE(first.alt);
  EXPECT_TRUE(ReadKeyMessage(WM_KEYDOWN, VK_RIGHT, 1 | kWasDown).repeat);
  const KeyMessage altEnter = ReadKeyMessage(WM_SYSKEYDOWN, VK_RETURN, 1 | kAlt);
  EXPECT_TRUE(altEnter.down);
  EXPECT_TRUE(altEnter.alt);
  // A key-up always has the previous-state bit set: it is no repeat.
  const KeyMessage up = ReadKeyMessage(WM_KEYUP, VK_RIGHT, 1 | kWasDown);
  EXPECT_FALSE(up.down);
  EXPECT_FALSE(up.repeat);
}

TEST(Win32Mouse, ClientPointsMapToLogicalPixelsAndTheBorderToNone) {
  // A 2x frame centred in a client area 10 px wider and 6 px taller than it.
  const Placement placement = Placement::Fit({854, 440}, {854, 440}, {kClientWidth, kClientHeight});
  ASSERT_EQ(placement.scale, 2);
  const std::optional<RawInput> inside =
      MouseInput(RawInput::Kind::kMouseDown, placement, {5 + 729, 3 + 321});
  ASSERT_TRUE(inside.has_value());
  EXPECT_EQ(inside->kind, RawInput::Kind::kMouseDown);
  EXPECT_EQ(inside->position.x, 364);
  EXPECT_EQ(inside->position.y, 160);
  EXPECT_FALSE(MouseInput(RawInput::Kind::kMouseMove, placement, {2, 100}).has_value());
}

}  // namespace
}  // namespace sorvane
