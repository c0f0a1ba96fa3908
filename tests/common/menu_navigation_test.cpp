// The menu on keys and the pad: highlight moves and choices as the menu's own mouse events.
#include "platform/common/menu_navigation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/harness/headless_platform.h"

namespace sorvane {
namespace {

using Kind = FormEvent::Kind;

// Feeds key and pad presses to MenuNavigation together with a view of the menu, and compares the
// form events it returns, written as one string. Between presses the view is updated as the game's
// hover handlers would do it, because the navigation takes the highlight from the view it is
// handed. What it does keep from one call to the next is how each pad's press was used, so that
// the release can match it. The last test checks how the view is read from the form.
RawInput In(RawInput::Kind kind, int pad = 0) { return {kind, 0, {}, pad}; }
const RawInput kUp = In(RawInput::Kind::kMenuUp);
const RawInput kDown = In(RawInput::Kind::kMenuDown);
const RawInput kEnter = In(RawInput::Kind::kMenuChoose);
// Press and release carry the same pad number, 3, since a release is matched to its own pad's
// press.
const RawInput kSouthDown = In(RawInput::Kind::kPadSouthDown, 3);
const RawInput kSouthUp = In(RawInput::Kind::kPadSouthUp, 3);

// Each event leaves its name and a trailing space, so the expected strings end in a space, and no
// events give an empty string.
std::string Describe(const std::vector<FormEvent>& events) {
  std::string out;
  for (const FormEvent& e : events) {
    switch (e.kind) {
      case Kind::kFormMouseMove:
        out += "form-move ";
        break;
      case Kind::kEntryMouseMove:
        out += "entry-move(" + std::to_string(e.index) + ") ";
        break;
      case Kind::kEntryMouseDown:
        out += "entry-down(" + std::to_string(e.index) + ") ";
        break;
      case Kind::kKeyDown:
        out += "key-down(" + std::to_string(e.key) + ") ";
        break;
      case Kind::kKeyUp:
        out += "key-up(" + std::to_string(e.key) + ") ";
        break;
      case Kind::kUnload:
        out += "unload ";
        break;
    }
  }
  return out;
}

// The game's own hover handlers applied to the view, as the real dispatch would.
void Apply(MenuView& view, const std::vector<FormEvent>& events) {
  for (const FormEvent& e : events) {
    if (e.kind == Kind::kFormMouseMove) {
      // Leaving for the form's background darkens both entries. That is why a highlight move is a
      // form-move followed by an entry-move: without the first, the old entry would stay lit
      // beside the new one.
      view.lit = {false, false};
    } else if (e.kind == Kind::kEntryMouseMove) {
      view.lit[static_cast<size_t>(e.index)] = true;
    }
  }
}

TEST(MenuNavigation, PressesOnTheMenuRaiseTheMenusMouseEvents) {
  struct Case {
    const char* name;
    MenuView view;
    std::vector<RawInput> presses;
    std::string events;  // of all presses, with the hover handlers applied in between
  };
  // In each view the first value says whether a run is on, the next pair which entries are shown,
  // and the last pair which are lit, with Start before Continue.
  const MenuView title{false, {true, false}, {false, false}};
  const MenuView both{false, {true, true}, {false, false}};
  const MenuView continueLit{false, {true, true}, {false, true}};
  const MenuView bothLit{false, {true, true}, {true, true}};
  const MenuView running{true, {false, false}, {false, false}};
  const MenuView frozenFrame{true, {true, true}, {false, false}};  // menu shown, loop not over
  const MenuView intro{false, {false, false}, {false, false}};
  // Traced for "down to Continue": nothing is lit, so the first press lights entry 0; the second
  // finds 0 lit and moves to 1. With one entry shown, the second press has nowhere to go and
  // raises nothing.
  const std::vector<Case> cases = {
      {"first down highlights Start", title, {kDown}, "form-move entry-move(0) "},
      {"first up highlights Start too", both, {kUp}, "form-move entry-move(0) "},
      {"one entry: a second press stays", title, {kDown, kDown}, "form-move entry-move(0) "},
      {"down to Continue",
       both,
       {kDown, kDown},
       "form-move entry-move(0) form-move entry-move(1) "},
      {"down wraps to Start",
       both,
       {kDown, kDown, kDown},
       "form-move entry-move(0) form-move entry-move(1) form-move entry-move(0) "},
      {"up wraps to Continue",
       both,
       {kDown, kUp},
       "form-move entry-move(0) form-move entry-move(1) "},
      {"from a mouse highlight", continueLit, {kUp}, "form-move entry-move(0) "},
      {"Enter with nothing lit chooses Start", both, {kEnter}, "entry-down(0) "},
      {"Enter chooses the highlighted",
       both,
       {kDown, kDown, kEnter},
       "form-move entry-move(0) form-move entry-move(1) entry-down(1) "},
      {"Enter on a mouse highlight", continueLit, {kEnter}, "entry-down(1) "},
      {"both lit by the mouse: the first", bothLit, {kEnter}, "entry-down(0) "},
      {"A chooses, its release is silent", continueLit, {kSouthDown, kSouthUp}, "entry-down(1) "},
      {"A with nothing lit chooses Start", title, {kSouthDown}, "entry-down(0) "},
      {"in a run keys do nothing", running, {kUp, kDown, kEnter}, ""},
      {"in a run A is space", running, {kSouthDown, kSouthUp}, "key-down(32) key-up(32) "},
      {"menu shown inside a run's frame",
       frozenFrame,
       {kDown, kEnter, kSouthDown},
       "key-down(32) "},
      {"intro: no entry shown",
       intro,
       {kDown, kEnter, kSouthDown, kSouthUp},
       "key-down(32) key-up(32) "},
  };
  for (const Case& c : cases) {
    // New for each case, so that no pad press is remembered from another one.
    MenuNavigation nav;
    MenuView view = c.view;
    std::vector<FormEvent> all;
    for (const RawInput& press : c.presses) {
      const std::vector<FormEvent> got = nav.Take(view, press);
      // The next press must see the highlight this one has made; without it every down would light
      // Start again.
      Apply(view, got);
      all.insert(all.end(), got.begin(), got.end());
    }
    EXPECT_EQ(Describe(all), c.events) << c.name;
  }
}

TEST(MenuNavigation, AnAPressDecidesItsReleaseWhateverTheMenuDoesMeanwhile) {
  // A pressed in a run and released on the menu that the death brought back: a key-up, so the
  // jump does not stick. A pressed on the menu and released in the run it started: nothing.
  MenuNavigation nav;
  const MenuView running{true, {false, false}, {false, false}};
  const MenuView menu{false, {true, false}, {false, false}};
  // Pressed during a run, the button is the space key, so its release must lift that key even
  // though the menu now shows.
  EXPECT_EQ(Describe(nav.Take(running, kSouthDown)), "key-down(32) ");
  EXPECT_EQ(Describe(nav.Take(menu, kSouthUp)), "key-up(32) ");
  EXPECT_EQ(Describe(nav.Take(menu, kSouthDown)), "entry-down(0) ");
  // This press chose an entry and sent no key-down, so its release in the new run sends no key-up.
  EXPECT_EQ(Describe(nav.Take(running, kSouthUp)), "");
  // Another pad's release is its own.
  EXPECT_EQ(Describe(nav.Take(menu, In(RawInput::Kind::kPadSouthDown, 4))), "entry-down(0) ");
  // Pad 4's press on the menu silences pad 4's release alone. Pad 5 has no such press behind it,
  // so its release passes as a key-up.
  EXPECT_EQ(Describe(nav.Take(running, In(RawInput::Kind::kPadSouthUp, 5))), "key-up(32) ");
}

TEST(MenuNavigation, TheViewIsReadFromTheForm) {
  testing::HeadlessGame title;
  title.Load();
  Form1& form = title.game.form;
  // The second argument tells whether a run is on; the form alone supplies the rest.
  MenuView view = ViewOf(form, false);
  EXPECT_TRUE(view.Offered());
  EXPECT_EQ(view.visible, (std::array<bool, 2>{true, false}));
  EXPECT_EQ(view.lit, (std::array<bool, 2>{false, false}));
  // An entry counts as lit when its frame's border is white, which is how a mouse highlight is
  // recognised as well.
  form.Shape1(0).borderColor = kWhite;
  form.LStart(1).visible = true;
  // The view is a snapshot, so it has to be read again after the form changes.
  view = ViewOf(form, false);
  EXPECT_EQ(view.visible, (std::array<bool, 2>{true, true}));
  EXPECT_EQ(view.lit, (std::array<bool, 2>{true, false}));
  // Both entries are still visible here: a run alone is enough for the menu not to be offered.
  EXPECT_FALSE(ViewOf(form, true).Offered());
  // The other way round: no run, but no entry to choose either, as during the intro.
  form.LStart(0).visible = false;
  form.LStart(1).visible = false;
  EXPECT_FALSE(ViewOf(form, false).Offered());
}

}  // namespace
}  // namespace sorvane
