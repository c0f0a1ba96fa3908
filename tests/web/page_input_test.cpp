// The page's input records as the game's input: keys, the menu, the pad, canvas pixels.
#include "platform/web/page_input.h"

#include <gtest/gtest.h>

#include <optional>
#include <utility>
#include <vector>

#include "toolkit/form1.h"
#include "toolkit/form_event.h"

namespace sorvane {
namespace {

using Kind = RawInput::Kind;

// The canvas is an exact multiple of the frame, and Fit gets it for both of its first two sizes,
// so no border is left over. That keeps the expected positions plain arithmetic: at scale 3,
// canvas column 1094 belongs to logical column 364.
Placement CanvasAtScale(int scale) {
  const Size canvas{kClientWidth * scale, kClientHeight * scale};
  return Placement::Fit(canvas, canvas, {kClientWidth, kClientHeight});
}

// Records carry their kind as a plain number. Going through int32_t also lets the tests pass
// numbers that are no enumerator, such as 99.
int32_t Code(PageInput kind) { return static_cast<int32_t>(kind); }

// The key goes in as the third argument, and the last two stay 0, which for a key press also means
// that it is no repeat. Menu records carry no key, so both the key and the pad must come out as 0.
TEST(PageInput, RecordsBecomeTheInputOfEveryPlatform) {
  struct Case {
    PageInput kind;
    int32_t key;
    Kind expected;
    int expectedKey;
    int expectedPad;
  };
  const std::vector<Case> cases = {
      {PageInput::kKeyDown, kVkRight, Kind::kKeyDown, kVkRight, 0},
      {PageInput::kKeyUp, kVkLeft, Kind::kKeyUp, kVkLeft, 0},
      {PageInput::kKeyDown, kVkSpace, Kind::kKeyDown, kVkSpace, 0},
      {PageInput::kMenuUp, 0, Kind::kMenuUp, 0, 0},
      {PageInput::kMenuDown, 0, Kind::kMenuDown, 0, 0},
      {PageInput::kMenuChoose, 0, Kind::kMenuChoose, 0, 0},
  };
  for (const Case& c : cases) {
    const std::optional<RawInput> input =
        ReadPageInput(CanvasAtScale(3), Code(c.kind), c.key, 0, 0);
    // An assertion, because the lines below dereference the result, and a dropped record would
    // leave nothing to read.
    ASSERT_TRUE(input) << Code(c.kind);
    EXPECT_EQ(input->kind, c.expected) << Code(c.kind);
    EXPECT_EQ(input->key, c.expectedKey) << Code(c.kind);
    EXPECT_EQ(input->pad, c.expectedPad) << Code(c.kind);
  }
}

TEST(PageInput, CanvasPixelsBecomeTheLogicalPixelTheyShow) {
  struct Case {
    int scale;
    int x;
    int y;
    Point logical;
  };
  // The rows sit on the edges of the enlarged pixels, to show that the division rounds down. At
  // scale 3, column 1094 is the last of the three that show 364, while 1091 is the last that shows
  // 363; rounding to the nearest would give 365 and 364. At scale 2, column 843 is still logical
  // 421.
  const std::vector<Case> cases = {
      {1, 0, 0, {0, 0}},
      {3, 3 * 364 + 2, 3 * 168, {364, 168}},
      {3, 3 * 364 - 1, 3 * 168 + 2, {363, 168}},
      {2, 2 * 421 + 1, 2 * 216 + 1, {421, 216}},
  };
  for (const Case& c : cases) {
    for (const PageInput kind : {PageInput::kMouseMove, PageInput::kMouseDown}) {
      const std::optional<RawInput> input =
          ReadPageInput(CanvasAtScale(c.scale), Code(kind), 0, c.x, c.y);
      ASSERT_TRUE(input) << c.x << "," << c.y;
      EXPECT_EQ(input->kind, kind == PageInput::kMouseMove ? Kind::kMouseMove : Kind::kMouseDown);
      EXPECT_EQ(input->position.x, c.logical.x) << c.scale << ": " << c.x;
      EXPECT_EQ(input->position.y, c.logical.y) << c.scale << ": " << c.y;
    }
  }
}

TEST(PageInput, WhatIsNotTheGamesIsDropped) {
  const Placement placement = CanvasAtScale(2);
  // Outside the canvas, an unknown kind, and keys no binding can take (F12, Escape).
  EXPECT_FALSE(ReadPageInput(placement, Code(PageInput::kMouseDown), 0, 2 * 422, 10));
  // Integer division turns -1 / 2 into 0, so a bounds check made only after scaling down would
  // take this for column 0. The sign has to count before the division.
  EXPECT_FALSE(ReadPageInput(placement, Code(PageInput::kMouseMove), 0, -1, 10));
  EXPECT_FALSE(ReadPageInput(placement, 0, 0, 0, 0));
  // The key is one the game takes, so only the unknown kind can be the reason for the refusal.
  EXPECT_FALSE(ReadPageInput(placement, 99, kVkRight, 0, 0));
  EXPECT_FALSE(ReadPageInput(placement, Code(PageInput::kKeyDown), 0x7B, 0, 0));
  EXPECT_FALSE(ReadPageInput(placement, Code(PageInput::kKeyUp), 0x1B, 0, 0));
}

TEST(PageInput, EveryKeyABindingCanTakeGoesOnWithItsRepeatMarked) {
  const Placement placement = CanvasAtScale(1);
  for (const int32_t key : {0x41, 0x57, 0x26, 0x28, 0x30, 0x10}) {
    // For a key press the fourth argument is the repeat mark, in the place where mouse records
    // carry x.
    const std::optional<RawInput> down =
        ReadPageInput(placement, Code(PageInput::kKeyDown), key, 1, 0);
    ASSERT_TRUE(down) << key;
    EXPECT_EQ(down->key, key);
    EXPECT_TRUE(down->repeat);
    // The repeat mark is sent with the release as well, and must be ignored there.
    const std::optional<RawInput> up = ReadPageInput(placement, Code(PageInput::kKeyUp), key, 1, 0);
    ASSERT_TRUE(up) << key;
    EXPECT_EQ(up->kind, RawInput::Kind::kKeyUp);
    EXPECT_FALSE(up->repeat);
  }
  // The same key with a mark of 0 is a first press. The result is dereferenced without a check,
  // since the loop has already asserted that this key is taken.
  EXPECT_FALSE(ReadPageInput(placement, Code(PageInput::kKeyDown), 0x41, 0, 0)->repeat);
}

// Pad records have a reader of their own, whose arguments after the kind are the pad, the button
// or axis code, and the value. The pad number must come through unchanged, so the tests use
// several different ones.
TEST(PageInput, PadRecordsBecomeControllerEvents) {
  using Button = PadEvent::Button;
  const std::vector<std::pair<int32_t, Button>> buttons = {
      {0, Button::kDpadLeft}, {1, Button::kDpadRight}, {2, Button::kDpadUp},
      {3, Button::kDpadDown}, {4, Button::kSouth},     {5, Button::kBack},
  };
  for (const auto& [code, button] : buttons) {
    for (const int32_t down : {0, 1}) {
      const std::optional<PadEvent> event =
          ReadPagePadEvent(Code(PageInput::kPadButton), 2, code, down);
      ASSERT_TRUE(event) << code;
      EXPECT_EQ(event->kind, PadEvent::Kind::kButton);
      EXPECT_EQ(event->pad, 2);
      EXPECT_EQ(event->button, button) << code;
      EXPECT_EQ(event->down, down != 0);
      // The game's own reader must refuse the same record, or one press would arrive both as a pad
      // event and as game input.
      EXPECT_FALSE(ReadPageInput(CanvasAtScale(1), Code(PageInput::kPadButton), 2, code, down));
    }
  }
  const std::optional<PadEvent> across = ReadPagePadEvent(Code(PageInput::kPadAxis), 1, 0, -20000);
  ASSERT_TRUE(across);
  EXPECT_EQ(across->axis, PadEvent::Axis::kLeftX);
  EXPECT_EQ(across->value, -20000);
  // The value is past the 16-bit range and is held at its upper end, 32767, where a plain
  // narrowing cast would wrap it to another number. The -20000 above is in range and passes
  // unchanged.
  const std::optional<PadEvent> down = ReadPagePadEvent(Code(PageInput::kPadAxis), 1, 1, 99999);
  ASSERT_TRUE(down);
  EXPECT_EQ(down->axis, PadEvent::Axis::kLeftY);
  EXPECT_EQ(down->value, 32767);
  const std::optional<PadEvent> removed = ReadPagePadEvent(Code(PageInput::kPadRemoved), 3, 0, 0);
  ASSERT_TRUE(removed);
  EXPECT_EQ(removed->kind, PadEvent::Kind::kRemoved);
  EXPECT_EQ(removed->pad, 3);
  // Buttons and axes the pads do not have, and records that are not the pads'.
  EXPECT_FALSE(ReadPagePadEvent(Code(PageInput::kPadButton), 0, 6, 1));
  // Codes run from 0 to 5, so 6 and -1 are the nearest ones outside, and a negative code must not
  // be used as an index.
  EXPECT_FALSE(ReadPagePadEvent(Code(PageInput::kPadButton), 0, -1, 1));
  EXPECT_FALSE(ReadPagePadEvent(Code(PageInput::kPadAxis), 0, 2, 100));
  EXPECT_FALSE(ReadPagePadEvent(Code(PageInput::kKeyDown), 0, 0, 1));
}

TEST(PageInput, TheChoosersLanguageIsItsOwnRecord) {
  const int32_t language = Code(PageInput::kLanguage);
  EXPECT_EQ(ReadPageLanguage(language, 0), Language::kJapanese);
  EXPECT_EQ(ReadPageLanguage(language, 1), Language::kEnglish);
  EXPECT_EQ(ReadPageLanguage(language, 2), std::nullopt);
  // Code 1 is a valid language, so this shows that the kind is compared too. Under kShellKey the
  // same 1 means volume down.
  EXPECT_EQ(ReadPageLanguage(Code(PageInput::kShellKey), 1), std::nullopt);
  EXPECT_FALSE(ReadPageShellKey(language, 1));
  EXPECT_FALSE(ReadPageInput(CanvasAtScale(1), language, 1, 0, 0));
  EXPECT_FALSE(ReadPagePadEvent(language, 1, 0, 0));
}

TEST(PageInput, ShellKeysAreTheShellsAndNeverTheGames) {
  const std::vector<std::pair<int32_t, ShellKey>> keys = {
      {0, ShellKey::kMuteToggle}, {1, ShellKey::kVolumeDown}, {2, ShellKey::kVolumeUp},
      {3, ShellKey::kPause},      {4, ShellKey::kWatchBest},
  };
  for (const auto& [code, key] : keys) {
    EXPECT_EQ(ReadPageShellKey(Code(PageInput::kShellKey), code), key) << code;
    EXPECT_FALSE(ReadPageInput(CanvasAtScale(1), Code(PageInput::kShellKey), code, 0, 0)) << code;
  }
  // The first code past the table above, whose last entry is 4.
  EXPECT_FALSE(ReadPageShellKey(Code(PageInput::kShellKey), 5));
  // F1 from the keyboard or the page's button is the help's; its release goes nowhere.
  EXPECT_EQ(ReadPageShellKey(Code(PageInput::kKeyDown), 0x70), ShellKey::kHelp);
  EXPECT_FALSE(ReadPageShellKey(Code(PageInput::kKeyUp), 0x70));
  EXPECT_FALSE(ReadPageInput(CanvasAtScale(1), Code(PageInput::kKeyUp), 0x70, 0, 0));
  EXPECT_FALSE(ReadPageShellKey(Code(PageInput::kShellKey), -1));
  // As a shell key code 3 is pause, but in a key press it is a key's own number, and the two
  // numberings must not mix.
  EXPECT_FALSE(ReadPageShellKey(Code(PageInput::kKeyDown), 3));
}

}  // namespace
}  // namespace sorvane
