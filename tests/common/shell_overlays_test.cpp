// The shell's overlays: keys routed through the bindings, the help opened and closed by its
// keys, each change reported once for the shell to apply and keep, and the sign over the frame.
#include "platform/common/shell_overlays.h"

#include <gtest/gtest.h>

#include <vector>

namespace sorvane {
namespace {

RawInput Of(RawInput::Kind kind, int key = 0, Point at = {}) {
  RawInput input;
  input.kind = kind;
  input.key = key;
  input.position = at;
  return input;
}
RawInput Down(int key, bool repeat = false) {
  RawInput input = Of(RawInput::Kind::kKeyDown, key);
  input.repeat = repeat;
  return input;
}
RawInput Up(int key) { return Of(RawInput::Kind::kKeyUp, key); }

// RouteKey answers in two parts: the input the game gets, if any, and whether the run should
// pause. Bound keys come out as the fixed keys of the arrow layout, so 'A' under WasdKeys reaches
// the game as kVkLeft and 'W' as kVkSpace.
TEST(RouteKey, BoundKeysBecomeThePlayfieldsAndTheOldOnesNothing) {
  struct Case {
    const char* name;
    KeyBindings keys;
    RawInput input;
    // Empty when the input is swallowed; the key column is then filler and is not compared.
    std::optional<RawInput::Kind> kind;  // what reaches the game
    int key;
    bool pause;
  };
  // The bindings are asked before the menu: kVkUp is a menu move while unbound, yet becomes the
  // jump's kVkSpace once it is bound to jump. A pause press sets only the flag, and its repeat and
  // release give nothing at all.
  const std::vector<Case> cases = {
      {"the arrows walk", ArrowKeys(), Down(kVkLeft), RawInput::Kind::kKeyDown, kVkLeft, false},
      {"released too", ArrowKeys(), Up(kVkRight), RawInput::Kind::kKeyUp, kVkRight, false},
      {"A walks left with WASD", WasdKeys(), Down('A'), RawInput::Kind::kKeyDown, kVkLeft, false},
      {"W jumps, held repeats", WasdKeys(), Down('W', true), RawInput::Kind::kKeyDown, kVkSpace,
       false},
      {"the old left does not walk", WasdKeys(), Down(kVkLeft), std::nullopt, 0, false},
      {"nor space jump", WasdKeys(), Down(kVkSpace), std::nullopt, 0, false},
      {"an unbound letter", ArrowKeys(), Down('Q'), std::nullopt, 0, false},
      {"the pause key", ArrowKeys(), Down('P'), std::nullopt, 0, true},
      {"its repeat pauses no again", ArrowKeys(), Down('P', true), std::nullopt, 0, false},
      {"its release", ArrowKeys(), Up('P'), std::nullopt, 0, false},
      {"unbound up moves on the menu", ArrowKeys(), Down(kVkUp), RawInput::Kind::kMenuUp, 0, false},
      {"unbound down too", WasdKeys(), Down(kVkDown), RawInput::Kind::kMenuDown, 0, false},
      {"up bound to jump jumps", KeyBindings{{kVkLeft, kVkRight, kVkUp, 'P'}}, Down(kVkUp),
       RawInput::Kind::kKeyDown, kVkSpace, false},
      {"the mouse passes", WasdKeys(), Of(RawInput::Kind::kMouseDown, 0, {30, 40}),
       RawInput::Kind::kMouseDown, 0, false},
  };
  for (const Case& c : cases) {
    const KeyRoute route = RouteKey(c.keys, c.input);
    ASSERT_EQ(route.game.has_value(), c.kind.has_value()) << c.name;
    if (c.kind) {
      EXPECT_EQ(route.game->kind, *c.kind) << c.name;
      EXPECT_EQ(route.game->key, c.key) << c.name;
    }
    EXPECT_EQ(route.pause, c.pause) << c.name;
  }
}

TEST(ShellOverlays, EachChangeIsReportedOnceAndTheHelpClosesByItsKeyOrEsc) {
  ShellSettings settings;
  // 50 leaves room for a step up: from the default of 100 the volume could not rise and the step
  // would not be seen.
  settings.volume = 50;
  ShellOverlays overlays(settings);
  EXPECT_TRUE(overlays.HelpKey().repaint);
  ASSERT_TRUE(overlays.HelpOpen());
  OverlayOutcome outcome = overlays.Input(Down(kVkRight));  // volume up
  ASSERT_TRUE(outcome.changed);
  EXPECT_EQ(outcome.changed->volume, 60);
  EXPECT_EQ(overlays.InForce().volume, 60);
  // This also leaves the highlight on the sound row, which the kVkLeft press further down depends
  // on.
  outcome = overlays.Input(Of(RawInput::Kind::kMenuDown));
  EXPECT_TRUE(outcome.repaint);
  EXPECT_FALSE(outcome.changed) << "a move changes no setting";

  // The fullscreen key switched meanwhile: the overlay shows it and does not undo it.
  ShellSettings switched = overlays.InForce();
  // A reported change carries the whole settings, so without this hand-over the next one would
  // still hold fullscreen as false and switch it back.
  switched.fullscreen = true;
  overlays.SetInForce(switched);
  outcome = overlays.Input(Down(kVkLeft));  // the sound row: off
  ASSERT_TRUE(outcome.changed);
  EXPECT_TRUE(outcome.changed->muted);
  EXPECT_TRUE(outcome.changed->fullscreen);

  outcome = overlays.HelpKey();
  EXPECT_TRUE(outcome.closed);
  EXPECT_FALSE(overlays.HelpOpen());
  EXPECT_FALSE(overlays.CloseHelp().closed) << "closing a closed help does nothing";
  overlays.OpenHelp();
  EXPECT_TRUE(overlays.Escape().closed);
}

TEST(ShellOverlays, WhileAKeyIsAwaitedF1IsRefusedAndEscKeepsTheOldKey) {
  ShellOverlays overlays{ShellSettings{}};
  overlays.OpenHelp();
  // The help opens on the volume row, and six moves from there reach the walk left row. A row
  // added above it changes this count, which the assertion on Capturing would show.
  for (int i = 0; i < 6; ++i) {
    overlays.Input(Of(RawInput::Kind::kMenuDown));  // to the walk left key
  }
  overlays.Input(Of(RawInput::Kind::kMenuChoose));
  ASSERT_EQ(overlays.Help().Capturing(), PlayAction::kWalkLeft);
  OverlayOutcome outcome = overlays.HelpKey();
  EXPECT_FALSE(outcome.closed);
  EXPECT_FALSE(outcome.changed);
  EXPECT_EQ(overlays.Help().Message(), OverlayText::kHelpKeyRefused);
  // Esc backs out one level at a time: here it ends only the wait for a key, and the help stays
  // open.
  EXPECT_FALSE(overlays.Escape().closed);
  EXPECT_EQ(overlays.Help().Capturing(), std::nullopt);
  EXPECT_EQ(overlays.InForce().keys, ArrowKeys());

  overlays.Input(Of(RawInput::Kind::kMenuChoose));
  outcome = overlays.Input(Down('J'));
  ASSERT_TRUE(outcome.changed);
  EXPECT_EQ(outcome.changed->keys.KeyFor(PlayAction::kWalkLeft), 'J');
}

TEST(ShellOverlays, TheFirstStartFormGoesAtAnyKeyAndChangesNothing) {
  ShellOverlays overlays{ShellSettings{}};
  overlays.OpenFirstStart();
  EXPECT_FALSE(overlays.Input(Of(RawInput::Kind::kMouseMove, 0, {10, 10})).closed);
  EXPECT_FALSE(overlays.Input(Up('Q')).closed) << "a release left over from before";
  const OverlayOutcome outcome = overlays.Input(Down('Q'));
  EXPECT_TRUE(outcome.closed);
  EXPECT_FALSE(outcome.changed);
}

TEST(ShellOverlays, TheSignShowsForASecondAndTheHelpOverIt) {
  ShellOverlays overlays{ShellSettings{}};
  EXPECT_FALSE(overlays.Shows(0));
  // The sign lives from 1000 up to but not including 2000, so a wait that wakes at its Deadline
  // finds it gone. Deadline gives that moment itself, not the 500 ms left when asked at 1500.
  overlays.SoundChanged(40, false, 1000);
  EXPECT_TRUE(overlays.Shows(1999));
  EXPECT_EQ(overlays.Deadline(1500), 2000);
  EXPECT_EQ(overlays.InForce().volume, 40);
  OutputFrame frame;
  overlays.Draw(frame, 1500);
  ASSERT_EQ(frame.text.size(), 1U);
  EXPECT_EQ(frame.text[0].caption, "音量 40%");
  EXPECT_FALSE(overlays.Shows(2000));
  // A fresh frame, because the first still holds the sign's text and could not come out empty.
  OutputFrame later;
  overlays.Draw(later, 2000);
  EXPECT_TRUE(later.text.empty());
}

}  // namespace
}  // namespace sorvane
