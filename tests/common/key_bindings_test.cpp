// Key bindings: a bound key stands for its action and the old one for nothing, a taken key
// swaps, the shell's keys are refused, and every bindable key has a name that reads back.
#include "platform/common/key_bindings.h"

#include <gtest/gtest.h>

#include <vector>

namespace sorvane {
namespace {

TEST(KeyBindings, ARemappedKeyWalksAndTheOldOneDoesNot) {
  KeyBindings keys;
  EXPECT_EQ(keys.PlayfieldKeyFor(kVkLeft), kVkLeft);
  ASSERT_FALSE(Bind(keys, PlayAction::kWalkLeft, 'J'));
  EXPECT_EQ(keys.PlayfieldKeyFor('J'), kVkLeft);
  EXPECT_EQ(keys.PlayfieldKeyFor(kVkLeft), std::nullopt);
  EXPECT_EQ(keys.ActionFor(kVkLeft), std::nullopt);
  // The pause is the shell's: it reaches no playfield handler.
  EXPECT_EQ(keys.ActionFor('P'), PlayAction::kPause);
  EXPECT_EQ(keys.PlayfieldKeyFor('P'), std::nullopt);
}

TEST(KeyBindings, AKeyAnotherActionHoldsSwapsSoNoActionIsLeftWithout) {
  KeyBindings keys;
  ASSERT_FALSE(Bind(keys, PlayAction::kJump, kVkRight));
  EXPECT_EQ(keys.KeyFor(PlayAction::kJump), kVkRight);
  EXPECT_EQ(keys.KeyFor(PlayAction::kWalkRight), kVkSpace);
  ASSERT_FALSE(Bind(keys, PlayAction::kJump, kVkRight));  // binding what it has changes nothing
  EXPECT_EQ(keys.KeyFor(PlayAction::kWalkRight), kVkSpace);
}

TEST(KeyBindings, TheHelpKeyAndTheShellsKeysAreRefusedAndChangeNothing) {
  struct Case {
    int key;
    BindRefusal refusal;
  };
  const std::vector<Case> cases = {
      {kVkF1, BindRefusal::kHelpKey},    {kVkEscape, BindRefusal::kShellKey},
      {kVkF11, BindRefusal::kShellKey},  {'M', BindRefusal::kShellKey},
      {'R', BindRefusal::kShellKey},     {kVkMinus, BindRefusal::kShellKey},
      {kVkPlus, BindRefusal::kShellKey}, {kVkReturn, BindRefusal::kShellKey},
      {0x7B, BindRefusal::kUnnamedKey},  // F12
  };
  for (const Case& c : cases) {
    for (const PlayAction action : kPlayActions) {
      KeyBindings keys = WasdKeys();
      EXPECT_EQ(Bind(keys, action, c.key), c.refusal) << c.key;
      EXPECT_EQ(keys, WasdKeys());
    }
  }
}

TEST(KeyBindings, EveryNamedKeyReadsBackAndUnknownNamesReadAsNone) {
  int named = 0;
  for (int key = 0; key < 256; ++key) {
    const std::optional<std::string_view> name = KeyName(key);
    if (!name) {
      continue;
    }
    ++named;
    EXPECT_EQ(KeyNamed(*name), key) << *name;
    EXPECT_NE(KeyLabel(key, Language::kEnglish), "?") << *name;
  }
  EXPECT_GE(named, 36 + 4 + 1);  // letters, digits, the arrows, space
  EXPECT_EQ(KeyNamed("SPACE"), kVkSpace);
  EXPECT_EQ(KeyNamed("w"), 'W');
  for (const char* unknown : {"", "f1", "spacebar", "ä", "left "}) {
    EXPECT_EQ(KeyNamed(unknown), std::nullopt) << unknown;
  }
  EXPECT_EQ(KeyLabel(kVkSpace, Language::kJapanese), "スペース");
  EXPECT_EQ(KeyLabel('W', Language::kJapanese), "W");
}

}  // namespace
}  // namespace sorvane
