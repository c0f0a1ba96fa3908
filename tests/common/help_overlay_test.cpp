// The help and options overlay: each row changes its setting by keys, pad moves and the
// pointer alike; keys are bound through it and the help key is never given away; the first
// start's form goes at any input; and its drawing hides what lies beneath it.
#include "platform/common/help_overlay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "platform/common/overlay_drawing.h"

namespace sorvane {
namespace {

// Drives the overlay without a window: a test opens it with settings, sends moves, keys or pointer
// presses, and reads back the settings, message, highlight and open state. Rows are found by
// label, so the tests do not depend on the rows' order except where they assert it. The last test
// draws the overlay into a frame and checks pixels and text blocks.
int RowOf(const HelpOverlay& overlay, OverlayText label) {
  const auto& rows = overlay.Rows();
  const auto found = std::find_if(rows.begin(), rows.end(),
                                  [label](const OverlayRow& r) { return r.label == label; });
  return static_cast<int>(found - rows.begin());
}

// Reaches rows above the highlight too, since moving down wraps. The label must be in the list:
// for a missing one RowOf gives the row count, which is no row's index, and the loop would not
// end.
void GoTo(HelpOverlay& overlay, OverlayText label) {
  while (overlay.Highlighted() != RowOf(overlay, label)) {
    overlay.Move(OverlayMove::kDown);
  }
}

// A point dx pixels from the left edge at half the height, so that a row's upper and lower borders
// play no part.
Point Inside(Rect r, int dx) { return {r.x + dx, r.y + r.height / 2}; }

TEST(HelpOverlay, EachOptionRowChangesItsSettingByKeysAndByThePointer) {
  struct Case {
    OverlayText row;
    std::function<bool(const ShellSettings&)> changed;
  };
  // Each predicate must be false for default settings, since the test starts from them and expects
  // one move to make it true.
  const std::vector<Case> cases = {
      {OverlayText::kSound, [](const ShellSettings& s) { return s.muted; }},
      {OverlayText::kLanguage,
       [](const ShellSettings& s) { return s.language == Language::kEnglish; }},
      {OverlayText::kFullscreen, [](const ShellSettings& s) { return s.fullscreen; }},
      {OverlayText::kGhost, [](const ShellSettings& s) { return s.ghost; }},
      {OverlayText::kKeyPreset, [](const ShellSettings& s) { return s.keys == WasdKeys(); }},
  };
  for (const Case& c : cases) {
    // With two values there is no direction: choose, left and right must all switch to the other
    // one.
    for (const OverlayMove move : {OverlayMove::kChoose, OverlayMove::kLeft, OverlayMove::kRight}) {
      HelpOverlay overlay;
      overlay.Open(ShellSettings{});
      GoTo(overlay, c.row);
      EXPECT_TRUE(overlay.Move(move));
      EXPECT_TRUE(c.changed(overlay.Settings())) << static_cast<int>(c.row);
      overlay.Move(move);
      // This holds only for rows with two values; the volume and reduced flashing have tests of
      // their own.
      EXPECT_FALSE(c.changed(overlay.Settings())) << "a second time goes back";
    }
    HelpOverlay overlay;
    overlay.Open(ShellSettings{});
    // The last argument marks a press; with false it would be a mere move of the pointer.
    EXPECT_TRUE(overlay.Pointer(Inside(OverlayLayout::Row(RowOf(overlay, c.row)), 20), true));
    EXPECT_TRUE(c.changed(overlay.Settings())) << "a click or a tap on the row";
  }
}

TEST(HelpOverlay, ReducedFlashingGoesRoundTheSystemsWishOnAndOff) {
  HelpOverlay overlay;
  overlay.Open(ShellSettings{});
  GoTo(overlay, OverlayText::kReducedFlashing);
  // An empty value follows the system and is the default, so the first choice gives true and the
  // fourth gives true again.
  const std::vector<std::optional<bool>> forward = {true, false, std::nullopt, true};
  for (const std::optional<bool>& next : forward) {
    overlay.Move(OverlayMove::kChoose);
    EXPECT_EQ(overlay.Settings().reducedFlashing, next);
  }
  // Goes on from the true reached above: left runs the same ring backwards, first to the system's
  // wish.
  const std::vector<std::optional<bool>> back = {std::nullopt, false, true};
  for (const std::optional<bool>& next : back) {
    overlay.Move(OverlayMove::kLeft);
    EXPECT_EQ(overlay.Settings().reducedFlashing, next);
  }
  // The row's text is asked for default settings, not the overlay's own, which stand at true by
  // now.
  EXPECT_EQ(overlay.Rows()[static_cast<size_t>(overlay.Highlighted())].value(ShellSettings{},
                                                                             Language::kEnglish),
            "as the system asks");
}

TEST(HelpOverlay, VolumeStepsByArrowsAndWrapsWhenChosenAndLiftsTheMute) {
  ShellSettings start;
  start.volume = 90;
  start.muted = true;
  HelpOverlay overlay;
  overlay.Open(start);
  ASSERT_EQ(overlay.Highlighted(), RowOf(overlay, OverlayText::kVolume));
  // One step is 10: 90 becomes 80, and the change of volume also ends the mute.
  overlay.Move(OverlayMove::kLeft);
  EXPECT_EQ(overlay.Settings().volume, 80);
  EXPECT_FALSE(overlay.Settings().muted);
  // Three steps from 80 give 90, 100 and 100 again: the arrows stop at the end and do not wrap.
  overlay.Move(OverlayMove::kRight);
  overlay.Move(OverlayMove::kRight);
  overlay.Move(OverlayMove::kRight);
  EXPECT_EQ(overlay.Settings().volume, 100);
  overlay.Move(OverlayMove::kChoose);  // a tap alone reaches every volume
  EXPECT_EQ(overlay.Settings().volume, 0);
  // Row 0 is the volume's, as asserted above. Its value box has two ends: a press near the right
  // one steps up, 0 to 10, and one near the left steps down, 10 to 0.
  const Rect value = OverlayLayout::Value(0);
  overlay.Pointer(Inside(value, value.width - 2), true);
  EXPECT_EQ(overlay.Settings().volume, 10);
  overlay.Pointer(Inside(value, 2), true);
  EXPECT_EQ(overlay.Settings().volume, 0);
}

TEST(HelpOverlay, MovesWrapAndCloseLeavesByEveryWay) {
  HelpOverlay overlay;
  overlay.Open(ShellSettings{});
  // The highlight stands on the first row after opening, so one move up wraps to the last, the
  // close row.
  overlay.Move(OverlayMove::kUp);
  EXPECT_EQ(overlay.Highlighted(), static_cast<int>(overlay.Rows().size()) - 1);
  EXPECT_EQ(overlay.Rows().back().label, OverlayText::kClose);
  overlay.Move(OverlayMove::kDown);
  EXPECT_EQ(overlay.Highlighted(), 0);
  overlay.Move(OverlayMove::kClose);
  EXPECT_FALSE(overlay.IsOpen());
  EXPECT_FALSE(overlay.Move(OverlayMove::kDown)) << "closed: nothing to move";

  overlay.Open(ShellSettings{});
  overlay.Move(OverlayMove::kUp);
  overlay.Move(OverlayMove::kChoose);
  EXPECT_FALSE(overlay.IsOpen()) << "the close row";
  overlay.Open(ShellSettings{});
  overlay.Pointer(Inside(OverlayLayout::Row(RowOf(overlay, OverlayText::kClose)), 20), true);
  EXPECT_FALSE(overlay.IsOpen()) << "a tap on the close row";
}

// The best run's row asks the shell once, by a choice or a tap, and leaves the help open for
// the shell's answer, which shows under the rows until the next change.
TEST(HelpOverlay, TheBestRunsRowAsksOnceAndLeavesTheHelpOpenForTheAnswer) {
  HelpOverlay overlay;
  overlay.Open(ShellSettings{});
  GoTo(overlay, OverlayText::kWatchBest);
  // Right changes the value on the option rows, but here it must not start a replay by accident.
  overlay.Move(OverlayMove::kRight);
  EXPECT_FALSE(overlay.TakeWatchAsked()) << "only a choice asks";
  EXPECT_TRUE(overlay.Move(OverlayMove::kChoose));
  // Taking the ask also clears it, so a shell that polls acts once for each choice.
  EXPECT_TRUE(overlay.TakeWatchAsked());
  EXPECT_FALSE(overlay.TakeWatchAsked()) << "asked once";
  EXPECT_TRUE(overlay.IsOpen());
  // Stands for the shell's answer when there is no best run to show.
  overlay.Say(OverlayText::kNoBestRun);
  EXPECT_EQ(overlay.Message(), OverlayText::kNoBestRun);
  EXPECT_EQ(overlay.Settings(), ShellSettings{});
  overlay.Pointer(Inside(OverlayLayout::Row(RowOf(overlay, OverlayText::kWatchBest)), 20), true);
  EXPECT_TRUE(overlay.TakeWatchAsked()) << "a click or a tap on the row";
  // The new ask has also removed the answer to the one before.
  EXPECT_EQ(overlay.Message(), std::nullopt);
  overlay.Move(OverlayMove::kChoose);
  // Closed with the ask not yet taken: it is dropped, or the shell would act on it after the help
  // is gone.
  overlay.Close();
  EXPECT_FALSE(overlay.TakeWatchAsked()) << "an ask does not outlive the help";
}

TEST(HelpOverlay, AKeyIsBoundThroughItsRowAndTheHelpKeyIsRefused) {
  HelpOverlay overlay;
  overlay.Open(ShellSettings{});
  GoTo(overlay, OverlayText::kWalkLeft);
  // Choosing a key row changes nothing yet; it makes the overlay wait for the key that KeyPressed
  // will bring.
  overlay.Move(OverlayMove::kChoose);
  ASSERT_EQ(overlay.Capturing(), PlayAction::kWalkLeft);
  EXPECT_EQ(overlay.Message(), OverlayText::kPressAKey);
  EXPECT_FALSE(overlay.Move(OverlayMove::kDown)) << "moves wait while a key is awaited";

  // True means the overlay used the key, not that it bound it: a refused key is used up too, and
  // the wait goes on with the reason as its message.
  EXPECT_TRUE(overlay.KeyPressed(kVkF1));
  EXPECT_EQ(overlay.Message(), OverlayText::kHelpKeyRefused);
  EXPECT_EQ(overlay.Capturing(), PlayAction::kWalkLeft) << "still waiting";
  EXPECT_TRUE(overlay.KeyPressed('M'));
  EXPECT_EQ(overlay.Message(), OverlayText::kShellKeyRefused);
  // Neither refusal has touched the bindings, which are still the default arrows.
  EXPECT_EQ(overlay.Settings().keys, ArrowKeys());

  // The first key accepted is bound, ends the wait and clears the refusal's message.
  EXPECT_TRUE(overlay.KeyPressed('A'));
  EXPECT_EQ(overlay.Capturing(), std::nullopt);
  EXPECT_EQ(overlay.Settings().keys.KeyFor(PlayAction::kWalkLeft), 'A');
  EXPECT_EQ(overlay.Message(), std::nullopt);
  EXPECT_FALSE(overlay.KeyPressed('B')) << "not waiting: the key is a move's, not a binding";

  // The highlight is still on the same row, so choosing again waits for the same action's key.
  overlay.Move(OverlayMove::kChoose);
  EXPECT_TRUE(overlay.KeyPressed(kVkEscape));
  EXPECT_EQ(overlay.Settings().keys.KeyFor(PlayAction::kWalkLeft), 'A') << "Esc keeps it";
  EXPECT_TRUE(overlay.IsOpen());
  overlay.Move(OverlayMove::kChoose);
  // While a key is awaited, close ends only the wait and leaves the help open; without a wait the
  // same move closes the help.
  EXPECT_TRUE(overlay.Move(OverlayMove::kClose)) << "the pad's Back stops waiting too";
  EXPECT_EQ(overlay.Capturing(), std::nullopt);
  EXPECT_TRUE(overlay.IsOpen());
}

TEST(HelpOverlay, TheControlsShownAreTheKeysInForceForTheDeviceInUse) {
  ShellSettings settings;
  settings.language = Language::kEnglish;
  settings.keys = WasdKeys();
  HelpOverlay overlay;
  overlay.Open(settings);
  std::vector<std::string> lines = overlay.ControlLines();
  ASSERT_FALSE(lines.empty());
  // The line is built from the bindings given, so A, D and W stand where the default keys would.
  // No device has been set yet, and the keyboard's text is the one shown.
  EXPECT_EQ(lines[0], "A D walk   W jump (hold: higher)   P / Esc pause");
  overlay.SetDevice(InputDevice::kPad);
  EXPECT_NE(overlay.ControlLines()[0].find("D-pad"), std::string::npos);
  overlay.SetDevice(InputDevice::kTouch);
  EXPECT_NE(overlay.ControlLines()[0].find("walk left, walk right, jump"), std::string::npos);
}

// The three ways are an arrow move, a pointer press and a choice. None may reach a row beneath: in
// the ordinary help, choosing on the first row would wrap the volume from 100 to 0.
TEST(HelpOverlay, TheFirstStartFormGoesAtAnyKeyClickOrTapAndChangesNothing) {
  for (int way = 0; way < 3; ++way) {
    HelpOverlay overlay;
    overlay.OpenFirstStart(ShellSettings{});
    ASSERT_TRUE(overlay.IsFirstStart());
    if (way == 0) {
      EXPECT_TRUE(overlay.Move(OverlayMove::kRight));
    } else if (way == 1) {
      EXPECT_FALSE(overlay.Pointer({200, 100}, false)) << "a move of the mouse is no click";
      EXPECT_TRUE(overlay.IsOpen());
      EXPECT_TRUE(overlay.Pointer({200, 100}, true));
    } else {
      EXPECT_TRUE(overlay.Move(OverlayMove::kChoose));
    }
    EXPECT_FALSE(overlay.IsOpen());
    EXPECT_EQ(overlay.Settings(), ShellSettings{});
  }
}

TEST(OverlayDrawing, ThePanelHidesThePixelsAndTheTextBeneathItAndAddsItsOwn) {
  OutputFrame frame;
  // One colour all over, unlike the panel's white edge and black face, shows which pixels the
  // drawing has touched.
  std::fill(frame.pixels.pixels.begin(), frame.pixels.pixels.end(), 0xFF00FF00U);
  // This block lies wholly inside the panel's area, which the check on its covered part below
  // relies on.
  frame.text.push_back({{20, 60, 100, 12},
                        {20, 60, 100, 12},
                        "beneath",
                        kBlack,
                        Alignment::kLeftJustify,
                        false,
                        {}});
  const OutputFrame before = frame;

  HelpOverlay overlay;
  DrawHelpOverlay(frame, overlay);  // closed: nothing
  EXPECT_EQ(frame.pixels.pixels, before.pixels.pixels);
  EXPECT_EQ(frame.text, before.text);

  overlay.Open(ShellSettings{});
  DrawHelpOverlay(frame, overlay);
  const Rect panel = OverlayLayout::kPanel;
  EXPECT_EQ(frame.pixels.At(panel.x, panel.y), kWhite);
  EXPECT_EQ(frame.pixels.At(panel.x + 200, panel.y + 3), kBlack);
  EXPECT_EQ(frame.pixels.At(0, 0), 0x00FF00U) << "outside the panel the frame stays";
  ASSERT_FALSE(frame.text.front().above.empty());
  // The block stays in the list, and the part of it under the panel is added to its covered areas;
  // here that is its whole box of 100 by 12.
  EXPECT_EQ(frame.text.front().above.back(), (Rect{20, 60, 100, 12}));
  const auto says = [&frame](const std::string& caption) {
    return std::any_of(frame.text.begin(), frame.text.end(),
                       [&](const TextBlock& b) { return b.caption == caption; });
  };
  // The default language is Japanese, so the captions are looked for in it.
  EXPECT_TRUE(says("音量"));
  EXPECT_TRUE(says("100%"));
  EXPECT_TRUE(says("ヘルプと設定"));
  // The highlighted row has its bar.
  const Rect first = OverlayLayout::Row(0);
  EXPECT_NE(frame.pixels.At(first.x + 1, first.y + 1), kBlack);

  OutputFrame signed_;
  DrawSoundSign(signed_, "sound off");
  // The sign's caption is the last block added, and its box has a white edge like the panel's.
  EXPECT_EQ(signed_.text.back().caption, "sound off");
  EXPECT_EQ(signed_.pixels.At(SoundSignBox().x, SoundSignBox().y), kWhite);
}

}  // namespace
}  // namespace sorvane
