// SDL input to form events: keys by their shared codes, the mouse in logical pixels, hit-tests at
// delivery.
#include "platform/sdl/input_map.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "tests/harness/headless_platform.h"

namespace sorvane {
namespace {

// Feeds hand-built SDL events through the two steps of input: ReadInput turns an event and a
// placement into a RawInput or nothing, and ToFormEvent then turns that into an event for a given
// form, hit-testing the mouse. The fullscreen keys have their own predicates and must stop at the
// first step. Most cases share kThree, whose window of 1266 by 651 is 422 by 217 times three, so a
// logical pixel is a block of three by three window pixels.
const Placement kThree = Placement::Fit({1266, 651}, {1266, 651}, {kClientWidth, kClientHeight});

// Starting from a zeroed event leaves the modifiers empty; a case that needs Alt, Ctrl or Shift
// goes through KeyWithMods.
SDL_Event KeyEvent(Uint32 type, SDL_Keycode key, bool repeat = false) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.sym = key;
  e.key.repeat = repeat ? 1 : 0;
  return e;
}

SDL_Event MouseEvent(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
  SDL_Event e{};
  e.type = type;
  // SDL_Event is a union, so only the member that matches the type may be filled: writing
  // button.button into a motion event would overwrite part of its button state. The button
  // argument is therefore ignored for motion.
  if (type == SDL_MOUSEMOTION) {
    e.motion.x = x;
    e.motion.y = y;
  } else {
    e.button.x = x;
    e.button.y = y;
    e.button.button = button;
  }
  return e;
}

TEST(Keys, EveryKeyABindingCanTakeGoesOnByItsSharedCode) {
  struct Case {
    SDL_Keycode key;
    std::optional<int> code;
  };
  // Letters come in as SDL's lowercase keycodes and go out as capitals, and the right Shift gives
  // the one Shift code. Return has no code because ReadInput makes it a menu choice instead.
  const std::vector<Case> cases = {
      {SDLK_LEFT, kVkLeft},
      {SDLK_RIGHT, kVkRight},
      {SDLK_SPACE, kVkSpace},
      {SDLK_UP, kVkUp},
      {SDLK_DOWN, kVkDown},
      {SDLK_a, 'A'},
      {SDLK_z, 'Z'},
      {SDLK_0, '0'},
      {SDLK_RSHIFT, kVkShift},
      {SDLK_PAGEDOWN, kVkPageDown},
      {SDLK_RETURN, std::nullopt},
      {SDLK_KP_4, std::nullopt},
      {SDLK_ESCAPE, std::nullopt},
      {SDLK_F12, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(VirtualKeyFor(c.key), c.code) << SDL_GetKeyName(c.key);
  }
}

TEST(Keys, DownUpAndRepeatsBecomeKeyEvents) {
  // A default form that was never loaded is enough here, since keys are not hit-tested.
  const Form1 form;
  struct Case {
    SDL_Event event;
    FormEvent::Kind kind;
    int key;
  };
  // A repeated key down still yields a key down for the form; only the RawInput tells the two
  // apart.
  const std::vector<Case> cases = {
      {KeyEvent(SDL_KEYDOWN, SDLK_RIGHT), FormEvent::Kind::kKeyDown, kVkRight},
      {KeyEvent(SDL_KEYDOWN, SDLK_RIGHT, true), FormEvent::Kind::kKeyDown, kVkRight},
      {KeyEvent(SDL_KEYUP, SDLK_RIGHT), FormEvent::Kind::kKeyUp, kVkRight},
      {KeyEvent(SDL_KEYDOWN, SDLK_SPACE), FormEvent::Kind::kKeyDown, kVkSpace},
      {KeyEvent(SDL_KEYUP, SDLK_LEFT), FormEvent::Kind::kKeyUp, kVkLeft},
  };
  for (const Case& c : cases) {
    const std::optional<RawInput> input = ReadInput(c.event, kThree);
    ASSERT_TRUE(input.has_value());
    const std::optional<FormEvent> event = ToFormEvent(form, *input);
    ASSERT_TRUE(event.has_value());
    EXPECT_EQ(event->kind, c.kind);
    EXPECT_EQ(event->key, c.key);
  }
  // Up is a key too: the shell's bindings make it a menu move unless it is bound. A repeat is
  // marked, so a bound pause key does not pause again while held.
  const std::optional<RawInput> up = ReadInput(KeyEvent(SDL_KEYDOWN, SDLK_UP, true), kThree);
  ASSERT_TRUE(up.has_value());
  EXPECT_EQ(up->kind, RawInput::Kind::kKeyDown);
  EXPECT_EQ(up->key, kVkUp);
  EXPECT_TRUE(up->repeat);
  EXPECT_FALSE(ReadInput(KeyEvent(SDL_KEYDOWN, SDLK_UP), kThree)->repeat);
}

SDL_Event KeyWithMods(Uint32 type, SDL_Keycode key, Uint16 mods, bool repeat = false) {
  SDL_Event e = KeyEvent(type, key, repeat);
  e.key.keysym.mod = mods;
  return e;
}

TEST(Keys, MenuKeysBecomeMenuInputs) {
  struct Case {
    const char* name;
    SDL_Event event;
    std::optional<RawInput::Kind> kind;
  };
  const std::vector<Case> cases = {
      {"Enter", KeyEvent(SDL_KEYDOWN, SDLK_RETURN), RawInput::Kind::kMenuChoose},
      {"keypad Enter", KeyEvent(SDL_KEYDOWN, SDLK_KP_ENTER), RawInput::Kind::kMenuChoose},
      {"Enter with shift", KeyWithMods(SDL_KEYDOWN, SDLK_RETURN, KMOD_LSHIFT),
       RawInput::Kind::kMenuChoose},
      {"Enter held: no second choice", KeyEvent(SDL_KEYDOWN, SDLK_RETURN, true), std::nullopt},
      {"Enter released", KeyEvent(SDL_KEYUP, SDLK_RETURN), std::nullopt},
      {"space stays the jump key", KeyEvent(SDL_KEYDOWN, SDLK_SPACE), RawInput::Kind::kKeyDown},
  };
  for (const Case& c : cases) {
    const std::optional<RawInput> input = ReadInput(c.event, kThree);
    // Stops the test if just one side has a value, so the expected kind below is never read from
    // an empty optional.
    ASSERT_EQ(input.has_value(), c.kind.has_value()) << c.name;
    if (input) {
      EXPECT_EQ(input->kind, *c.kind) << c.name;
    }
  }
}

TEST(Keys, TheFullscreenKeysNeverReachTheGame) {
  struct Case {
    const char* name;
    SDL_Event event;
    bool toggles;
  };
  // Only a fresh press toggles. The repeat and the release do not, yet they still count as
  // fullscreen keys and give no input. If the press were let through, Alt+Enter would also choose
  // a menu entry.
  const std::vector<Case> cases = {
      {"Alt+Enter", KeyWithMods(SDL_KEYDOWN, SDLK_RETURN, KMOD_LALT), true},
      {"AltGr+Enter", KeyWithMods(SDL_KEYDOWN, SDLK_RETURN, KMOD_RALT), true},
      {"Alt+keypad Enter", KeyWithMods(SDL_KEYDOWN, SDLK_KP_ENTER, KMOD_LALT), true},
      {"Alt+Enter held", KeyWithMods(SDL_KEYDOWN, SDLK_RETURN, KMOD_LALT, true), false},
      {"Alt+Enter released", KeyWithMods(SDL_KEYUP, SDLK_RETURN, KMOD_LALT), false},
      {"F11", KeyEvent(SDL_KEYDOWN, SDLK_F11), true},
      {"Ctrl+F11", KeyWithMods(SDL_KEYDOWN, SDLK_F11, KMOD_LCTRL), true},
      {"F11 held", KeyEvent(SDL_KEYDOWN, SDLK_F11, true), false},
      {"F11 released", KeyEvent(SDL_KEYUP, SDLK_F11), false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TogglesFullscreen(c.event.key), c.toggles) << c.name;
    EXPECT_TRUE(IsFullscreenKey(c.event.key)) << c.name;
    EXPECT_FALSE(ReadInput(c.event, kThree).has_value()) << c.name;
  }
  // Neither half of Alt+Enter is enough: Enter without Alt stays a menu key, and Alt with another
  // key toggles nothing.
  EXPECT_FALSE(IsFullscreenKey(KeyEvent(SDL_KEYDOWN, SDLK_RETURN).key));
  EXPECT_FALSE(TogglesFullscreen(KeyWithMods(SDL_KEYDOWN, SDLK_SPACE, KMOD_LALT).key));
}

class MouseOnTitle : public ::testing::Test {
 protected:
  // The hit tests need the entries of a loaded form, so this runs before each case.
  void SetUp() override { game.Load(); }

  // The form event of an SDL mouse event at a logical point, at scale 3.
  std::optional<FormEvent> At(Uint32 type, int lx, int ly, Uint8 button = SDL_BUTTON_LEFT) const {
    // The added 1 and 2 aim inside the block of a logical pixel, not at its corner, so rounding
    // down is checked too: y 165 is sent as 497, and 497 / 3 must give 165, where rounding to
    // nearest would give 166.
    const std::optional<RawInput> input =
        ReadInput(MouseEvent(type, lx * 3 + 1, ly * 3 + 2, button), kThree);
    if (!input) {
      return std::nullopt;
    }
    EXPECT_EQ(input->position.x, lx);
    EXPECT_EQ(input->position.y, ly);
    return ToFormEvent(game.game.form, *input);
  }

  testing::HeadlessGame game;
};

TEST_F(MouseOnTitle, MotionHoversTheEntryOrTheFormAndNothingElse) {
  const std::optional<FormEvent> entry = At(SDL_MOUSEMOTION, 340, 165);
  ASSERT_TRUE(entry.has_value());
  EXPECT_EQ(entry->kind, FormEvent::Kind::kEntryMouseMove);
  EXPECT_EQ(entry->index, 0);

  // Inside the Start frame but outside its label: the form's own background.
  const std::optional<FormEvent> frame = At(SDL_MOUSEMOTION, 329, 159);
  ASSERT_TRUE(frame.has_value());
  EXPECT_EQ(frame->kind, FormEvent::Kind::kFormMouseMove);

  // Other controls take the pointer without answering: there is no event at all, not even the
  // form's own move.
  EXPECT_FALSE(At(SDL_MOUSEMOTION, 100, 100).has_value());  // the playfield
  EXPECT_FALSE(At(SDL_MOUSEMOTION, 330, 30).has_value());   // a status label
  // The hidden Continue entry does not answer.
  const std::optional<FormEvent> hidden = At(SDL_MOUSEMOTION, 340, 185);
  // A hidden entry lets the pointer through to the form behind it, so the result is a form move
  // rather than nothing.
  ASSERT_TRUE(hidden.has_value());
  EXPECT_EQ(hidden->kind, FormEvent::Kind::kFormMouseMove);
}

TEST_F(MouseOnTitle, AnyButtonOnAVisibleEntryPressesItWithItsIndex) {
  for (const int button : {SDL_BUTTON_LEFT, SDL_BUTTON_MIDDLE, SDL_BUTTON_RIGHT}) {
    const std::optional<FormEvent> press =
        At(SDL_MOUSEBUTTONDOWN, 336, 160, static_cast<Uint8>(button));
    ASSERT_TRUE(press.has_value());
    EXPECT_EQ(press->kind, FormEvent::Kind::kEntryMouseDown);
    EXPECT_EQ(press->index, 0);
  }
  // Moving over this point gives a form move, but pressing gives nothing, because the background
  // answers moves only.
  EXPECT_FALSE(At(SDL_MOUSEBUTTONDOWN, 340, 185).has_value());  // Continue, still hidden
  EXPECT_FALSE(At(SDL_MOUSEBUTTONDOWN, 100, 100).has_value());  // the playfield
  EXPECT_FALSE(At(SDL_MOUSEBUTTONDOWN, 329, 159).has_value());  // the frame: no handler

  // Visibility is all that changes: the same point that gave nothing above now presses entry 1.
  game.game.form.LStart(1).visible = true;
  const std::optional<FormEvent> cont = At(SDL_MOUSEBUTTONDOWN, 340, 185);
  ASSERT_TRUE(cont.has_value());
  EXPECT_EQ(cont->index, 1);
}

TEST_F(MouseOnTitle, AHitTestUsesTheFormAsItIsWhenTheEventIsTaken) {
  // The order matters: the press is read while Start is visible and turned into a form event after
  // it is hidden. RawInput carries the position, not the entry under it, so a press that waited
  // cannot start an entry that has gone.
  const std::optional<RawInput> press =
      ReadInput(MouseEvent(SDL_MOUSEBUTTONDOWN, 340 * 3, 165 * 3), kThree);
  ASSERT_TRUE(press.has_value());
  game.game.form.LStart(0).visible = false;  // a run started meanwhile
  EXPECT_FALSE(ToFormEvent(game.game.form, *press).has_value());
}

TEST(Mouse, TheLetterboxBorderIsNoInput) {
  // The picture stays at three times its size, 1266 wide, which leaves 14 of the 1280 pixels as
  // border, 7 on each side when centred. So x 3 lies left of the picture and x 1279 right of it,
  // while y 300 is well inside its height.
  const Placement boxed = Placement::Fit({1280, 660}, {1280, 660}, {kClientWidth, kClientHeight});
  EXPECT_FALSE(ReadInput(MouseEvent(SDL_MOUSEMOTION, 3, 300), boxed).has_value());
  EXPECT_FALSE(ReadInput(MouseEvent(SDL_MOUSEBUTTONDOWN, 1279, 300), boxed).has_value());
  // The braces set only the event's type and leave the rest zero. The wheel is not an input the
  // game takes.
  EXPECT_FALSE(ReadInput(SDL_Event{SDL_MOUSEWHEEL}, boxed).has_value());
}

}  // namespace
}  // namespace sorvane
