// The shell on the headless port: what it repaints, how it holds a run for the pause key and lost
// focus, what its keys change and keep, when it lets the audio device sleep; and the headless
// screen passes the exact-frame checks every port's screen passes.
#include "platform/common/shell.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/common/null_port.h"
#include "platform/common/overlay_drawing.h"
#include "platform/common/program.h"
#include "tests/harness/headless_platform.h"
#include "tests/harness/screen_checks.h"

namespace sorvane {
namespace {

using testing::HeadlessPort;

// A shell showing the title screen on the headless port; the run is active when the test says.
class HeadlessShell : public ::testing::Test {
 protected:
  void SetUp() override {
    title.Load();
    shell.AttachForm(title.game.form);
    shell.SetRunActive([this] { return runActive; });
    shell.SetSoundGain([this](double gain) { gains.push_back(gain); });
    shell.SetKeepSettings([this](const SettingsChange& change) { change(kept); });
    shell.ShowWindow();
  }

  // The events the game is handed after one event processing.
  std::vector<FormEvent> Pumped() {
    shell.PumpEvents();
    std::vector<FormEvent> got;
    while (const std::optional<FormEvent> event = shell.NextEvent()) {
      got.push_back(*event);
    }
    return got;
  }

  static std::function<void(PortEvents&)> Key(ShellKey key) {
    return [key](PortEvents& to) { to.ShellKeyPressed(key); };
  }
  static std::function<void(PortEvents&)> Window(WindowEvent event) {
    return [event](PortEvents& to) { to.Window(event); };
  }
  static std::function<void(PortEvents&)> KeyDown(int key) {
    return [key](PortEvents& to) { to.Input({RawInput::Kind::kKeyDown, key, {}, 0}); };
  }

  testing::HeadlessGame title;  // its form after start-up is the title screen
  HeadlessPort port;
  Shell shell{port, ShellSettings{}};
  bool runActive = false;
  std::vector<double> gains;
  ShellSettings kept;
};

TEST_F(HeadlessShell, ShowsTheWholeFormOnceThenOnlyWhatChanged) {
  ASSERT_EQ(port.sent.size(), 1U);
  EXPECT_TRUE(port.sent[0].whole);
  EXPECT_EQ(port.title, "Sorvane 1.05");

  // Nothing changed: neither composed nor sent again, however often the game asks.
  const int compositions = shell.Compositions();
  shell.PumpEvents();
  shell.Refresh();
  EXPECT_EQ(port.sent.size(), 1U);
  EXPECT_EQ(shell.Compositions(), compositions);

  // One pixel: a small area holding it goes out, and the screen holds the new pixel.
  title.game.form.Picture1.surface.SetPixel(1, 1, kRed);
  shell.Refresh();
  ASSERT_EQ(port.sent.size(), 2U);
  EXPECT_FALSE(port.sent[1].whole);
  int64_t area = 0;
  bool holdsThePixel = false;
  for (const Rect& r : port.sent[1].areas) {
    area += int64_t{r.width} * r.height;
    holdsThePixel =
        holdsThePixel || (r.x <= 9 && r.y <= 9 && r.x + r.width > 9 && r.y + r.height > 9);
  }
  EXPECT_TRUE(holdsThePixel);
  EXPECT_LT(area, int64_t{kClientWidth} * kClientHeight / 8);
  EXPECT_EQ(port.pixels[9 * kClientWidth + 9] & 0xFFFFFFU, kRed);

  // The caption follows the form at the next repaint, without painting the picture.
  title.game.form.caption = "Sorvane 1.05 test";
  shell.PumpEvents();
  EXPECT_EQ(port.title, "Sorvane 1.05 test");
  EXPECT_EQ(port.sent.size(), 2U);
}

TEST_F(HeadlessShell, ALostPictureIsPaintedWholeAtOnce) {
  port.LosePicture();
  port.Send(Window(WindowEvent::kPictureLost));
  shell.PumpEvents();
  ASSERT_EQ(port.sent.size(), 2U);
  EXPECT_TRUE(port.sent[1].whole);
}

TEST_F(HeadlessShell, ThePauseKeyAndLostFocusHoldARunUntilLiftedAndInputWaitsMeanwhile) {
  struct Case {
    const char* name;
    std::function<void(PortEvents&)> hold;
    std::function<void(PortEvents&)> lift;
  };
  const std::vector<Case> cases = {
      {"pause key", Key(ShellKey::kPause), Key(ShellKey::kPause)},
      {"focus", Window(WindowEvent::kFocusLost), Window(WindowEvent::kFocusGained)},
  };
  runActive = true;
  int holds = 0;
  for (const Case& c : cases) {
    bool signShown = false;
    shell.onHold = [&] {
      signShown = shell.Paused() && !port.sent.empty() && !port.sent.back().areas.empty();
    };
    const size_t sentBefore = port.sent.size();
    int waits = 0;
    port.onWait = [&] {
      // The player presses an arrow while held, then lifts the hold a few waits later.
      if (++waits == 1) {
        port.Send(KeyDown(kVkLeft));
      } else if (waits == 3) {
        port.Send(c.lift);
      }
    };
    port.Send(c.hold);
    const std::vector<FormEvent> got = Pumped();
    EXPECT_EQ(shell.Holds(), ++holds) << c.name;
    EXPECT_TRUE(signShown) << c.name;
    EXPECT_FALSE(shell.Paused()) << c.name;
    EXPECT_GE(waits, 3) << c.name;
    // The sign went up and came down again: two paints.
    EXPECT_EQ(port.sent.size(), sentBefore + 2) << c.name;
    ASSERT_EQ(got.size(), 1U) << c.name;
    EXPECT_EQ(got[0].key, kVkLeft) << c.name;
    port.onWait = nullptr;
  }
}

TEST_F(HeadlessShell, NoHoldBetweenRunsAndAPauseDoesNotOutliveItsRun) {
  port.Send(Window(WindowEvent::kFocusLost));
  port.Send(Key(ShellKey::kPause));  // the title: no run to hold
  EXPECT_TRUE(Pumped().empty());
  EXPECT_EQ(shell.Holds(), 0);

  port.Send(Window(WindowEvent::kFocusGained));
  runActive = true;
  port.Send(Key(ShellKey::kPause));
  port.Send(Window(WindowEvent::kFocusLost));
  port.Send(Window(WindowEvent::kFocusGained));
  runActive = false;  // the run ended before the next pump
  shell.PumpEvents();
  runActive = true;  // the next run starts free
  shell.PumpEvents();
  EXPECT_EQ(shell.Holds(), 0);
}

TEST_F(HeadlessShell, ACloseEndsTheHoldAndAnyLongSleepAndComesBeforeQueuedInput) {
  runActive = true;
  port.onWait = [this] { port.Send(Window(WindowEvent::kClose)); };
  port.Send(Key(ShellKey::kPause));
  port.Send(KeyDown(kVkRight));
  shell.PumpEvents();
  EXPECT_EQ(shell.Holds(), 1);
  EXPECT_TRUE(shell.Sleep(60000));
  EXPECT_LT(port.NowMs(), 60000);
  const std::optional<FormEvent> e = shell.NextEvent();
  ASSERT_TRUE(e.has_value());
  EXPECT_EQ(e->kind, FormEvent::Kind::kUnload);
}

TEST_F(HeadlessShell, SoundKeysSetTheGainAndKeepTheSettingsAtEachPress) {
  ASSERT_EQ(gains, std::vector<double>{1.0});  // told at once
  struct Press {
    ShellKey key;
    double gain;  // told the gain at once
    int volume;   // kept
    bool muted;
  };
  const std::vector<Press> presses = {
      {ShellKey::kMuteToggle, 0.0, 100, true},  {ShellKey::kMuteToggle, 1.0, 100, false},
      {ShellKey::kVolumeDown, 0.81, 90, false}, {ShellKey::kMuteToggle, 0.0, 90, true},
      {ShellKey::kVolumeUp, 1.0, 100, false},  // a volume step lifts the mute
  };
  for (const Press& press : presses) {
    port.Send(Key(press.key));
    EXPECT_TRUE(Pumped().empty());  // never the game's
    EXPECT_DOUBLE_EQ(gains.back(), press.gain);
    EXPECT_EQ(kept.volume, press.volume);
    EXPECT_EQ(kept.muted, press.muted);
  }
  EXPECT_EQ(gains.size(), presses.size() + 1);
}

TEST_F(HeadlessShell, TheFullscreenKeySwitchesKeepsTheSettingAndPaintsEverythingAgain) {
  for (const bool on : {true, false}) {
    const size_t sentBefore = port.sent.size();
    port.Send([](PortEvents& to) { to.FullscreenKeyPressed(); });
    EXPECT_TRUE(Pumped().empty());
    EXPECT_EQ(port.fullscreen, on);
    EXPECT_EQ(kept.fullscreen, on);
    ASSERT_EQ(port.sent.size(), sentBefore + 1);
    EXPECT_TRUE(port.sent.back().whole);
  }
}

// The help overlay through the shell: what the player presses and what the game is given.
class HelpThroughTheShell : public HeadlessShell {
 protected:
  static std::function<void(PortEvents&)> Raw(RawInput::Kind kind, int key = 0, Point at = {}) {
    return [kind, key, at](PortEvents& to) {
      RawInput input;
      input.kind = kind;
      input.key = key;
      input.position = at;
      to.Input(input);
    };
  }
  static std::function<void(PortEvents&)> Down(int key) {
    return Raw(RawInput::Kind::kKeyDown, key);
  }
  Color ScreenAt(int x, int y) const {
    return port.pixels[static_cast<size_t>(y) * kClientWidth + static_cast<size_t>(x)] & 0xFFFFFFU;
  }
  bool OverlayShown() const {
    const Rect panel = OverlayLayout::kPanel;
    return ScreenAt(panel.x, panel.y) == kWhite && ScreenAt(panel.x + 200, panel.y + 2) == kBlack;
  }
  // Down moves from the highlighted row to row (after a pump, so the highlight is current),
  // then act acts on it.
  void OnRow(OverlayText row, const std::function<void(PortEvents&)>& act) {
    const HelpOverlay& help = shell.Overlays().Help();
    const auto count = static_cast<int>(help.Rows().size());
    int at = help.IsOpen() ? help.Highlighted() : 0;
    while (help.Rows()[static_cast<size_t>(at)].label != row) {
      port.Send(Raw(RawInput::Kind::kMenuDown));
      at = (at + 1) % count;
    }
    port.Send(act);
  }
};

TEST_F(HelpThroughTheShell, F1OpensItOverTheFrameItTakesEveryKeyAndEscOrF1CloseIt) {
  const Color under = ScreenAt(OverlayLayout::kPanel.x, OverlayLayout::kPanel.y);
  for (const ShellKey close : {ShellKey::kHelp, ShellKey::kPause}) {
    port.Send(Key(ShellKey::kHelp));
    EXPECT_TRUE(Pumped().empty());
    EXPECT_TRUE(shell.Overlays().HelpOpen());
    EXPECT_TRUE(OverlayShown());
    // Keys, Enter and clicks are the overlay's while it is open.
    port.Send(Down(kVkSpace));
    port.Send(Raw(RawInput::Kind::kMouseDown, 0, {340, 175}));  // where Start lies
    port.Send(Raw(RawInput::Kind::kMenuDown));
    EXPECT_TRUE(Pumped().empty());
    port.Send(Key(close));
    EXPECT_TRUE(Pumped().empty()) << "Esc closes the help and pauses nothing";
    EXPECT_FALSE(shell.Overlays().HelpOpen());
    EXPECT_FALSE(OverlayShown());
    EXPECT_EQ(ScreenAt(OverlayLayout::kPanel.x, OverlayLayout::kPanel.y), under);
  }
  EXPECT_EQ(shell.Holds(), 0) << "no run to hold on the title";
}

TEST_F(HelpThroughTheShell, ItHoldsARunAsThePauseDoesAndAKeyLetGoMeanwhileReachesTheGameAfter) {
  runActive = true;
  port.Send(Down(kVkRight));
  ASSERT_EQ(Pumped().size(), 1U);  // walking right
  int waits = 0;
  port.onWait = [&] {
    if (++waits == 2) {
      port.Send(Raw(RawInput::Kind::kKeyUp, kVkRight));
      port.Send(Down(kVkLeft));  // the overlay's: the volume down
    } else if (waits == 4) {
      port.Send(Key(ShellKey::kHelp));
    }
  };
  port.Send(Key(ShellKey::kHelp));
  const std::vector<FormEvent> got = Pumped();
  EXPECT_EQ(shell.Holds(), 1);
  EXPECT_GE(waits, 4);
  ASSERT_EQ(got.size(), 1U);
  EXPECT_EQ(got[0].kind, FormEvent::Kind::kKeyUp);
  EXPECT_EQ(got[0].key, kVkRight);
  EXPECT_EQ(kept.volume, 90);
}

TEST_F(HelpThroughTheShell, EveryOptionTakesEffectAtOnceAndIsKept) {
  std::vector<ShellSettings> told;
  shell.SetGameOptions([&told](const ShellSettings& s) { told.push_back(s); });
  port.Send(Key(ShellKey::kHelp));
  port.Send(Down(kVkLeft));  // the volume row comes first
  Pumped();
  EXPECT_DOUBLE_EQ(gains.back(), 0.81);
  EXPECT_EQ(kept.volume, 90);

  OnRow(OverlayText::kSound, Down(kVkRight));
  Pumped();
  EXPECT_DOUBLE_EQ(gains.back(), 0.0);
  EXPECT_TRUE(kept.muted);

  port.Send(Raw(RawInput::Kind::kMenuDown));  // the language
  port.Send(Raw(RawInput::Kind::kMenuChoose));
  Pumped();
  ASSERT_EQ(told.size(), 1U);
  EXPECT_EQ(told.back().language, Language::kEnglish);
  EXPECT_EQ(kept.language, Language::kEnglish);

  port.Send(Raw(RawInput::Kind::kMenuDown));  // reduced flashing
  port.Send(Raw(RawInput::Kind::kMenuChoose));
  Pumped();
  ASSERT_EQ(told.size(), 2U);
  EXPECT_EQ(told.back().reducedFlashing, true);
  EXPECT_EQ(kept.reducedFlashing, true);

  port.Send(Raw(RawInput::Kind::kMenuDown));  // fullscreen
  const size_t sent = port.sent.size();
  port.Send(Raw(RawInput::Kind::kMenuChoose));
  Pumped();
  EXPECT_TRUE(port.fullscreen);
  EXPECT_TRUE(kept.fullscreen);
  EXPECT_GT(port.sent.size(), sent);
  EXPECT_TRUE(OverlayShown()) << "the overlay stays over the frame in fullscreen";

  port.Send(Raw(RawInput::Kind::kMenuDown));  // the ghost
  port.Send(Raw(RawInput::Kind::kMenuChoose));
  Pumped();
  EXPECT_TRUE(kept.ghost);
  EXPECT_TRUE(shell.Overlays().InForce().ghost);
  EXPECT_EQ(told.size(), 2U) << "the ghost is the shell's, not the game's";

  OnRow(OverlayText::kKeyPreset, Raw(RawInput::Kind::kMenuChoose));
  Pumped();
  EXPECT_EQ(kept.keys, WasdKeys());
  EXPECT_EQ(told.size(), 2U) << "the keys are the shell's, not the game's";
}

TEST_F(HelpThroughTheShell, ARemappedKeyWalksAndTheOldOneDoesNot) {
  port.Send(Key(ShellKey::kHelp));
  OnRow(OverlayText::kWalkLeft, Raw(RawInput::Kind::kMenuChoose));
  port.Send(Down('J'));
  port.Send(Key(ShellKey::kHelp));
  EXPECT_TRUE(Pumped().empty());
  EXPECT_EQ(kept.keys.KeyFor(PlayAction::kWalkLeft), 'J');

  port.Send(Down('J'));
  port.Send(Raw(RawInput::Kind::kKeyUp, 'J'));
  port.Send(Down(kVkLeft));  // the old key: nothing
  const std::vector<FormEvent> got = Pumped();
  ASSERT_EQ(got.size(), 2U);
  EXPECT_EQ(got[0].kind, FormEvent::Kind::kKeyDown);
  EXPECT_EQ(got[0].key, kVkLeft);
  EXPECT_EQ(got[1].kind, FormEvent::Kind::kKeyUp);
  EXPECT_EQ(got[1].key, kVkLeft);

  // The pause is a binding too: P is free once Q pauses.
  port.Send(Key(ShellKey::kHelp));
  OnRow(OverlayText::kPause, Raw(RawInput::Kind::kMenuChoose));
  port.Send(Down('Q'));
  port.Send(Key(ShellKey::kHelp));
  Pumped();
  runActive = true;
  port.Send(Down('P'));
  shell.PumpEvents();
  EXPECT_EQ(shell.Holds(), 0);
  port.onWait = [this] { port.Send(Down('Q')); };
  port.Send(Down('Q'));
  shell.PumpEvents();
  EXPECT_EQ(shell.Holds(), 1);
}

TEST_F(HelpThroughTheShell, TheLastWayToTheHelpCannotBeBound) {
  port.Send(Key(ShellKey::kHelp));
  OnRow(OverlayText::kJump, Raw(RawInput::Kind::kMenuChoose));
  port.Send(Key(ShellKey::kHelp));  // F1 as the key to bind: refused, still waiting
  Pumped();
  EXPECT_TRUE(shell.Overlays().HelpOpen());
  EXPECT_EQ(shell.Overlays().Help().Message(), OverlayText::kHelpKeyRefused);
  EXPECT_EQ(shell.Overlays().InForce().keys, ArrowKeys());
  port.Send(Key(ShellKey::kPause));  // Esc: the old key stays
  port.Send(Key(ShellKey::kHelp));   // and F1 closes the help again
  Pumped();
  EXPECT_FALSE(shell.Overlays().HelpOpen());
  EXPECT_EQ(kept.keys, ArrowKeys());
}

// What the player asks to watch on the title reaches the program from the idle wait, once: the
// key, a drop (over the help too, which it closes; the first of several files), and the help's
// row, which leaves the help open for the answer; the key under the open help is the help's.
TEST_F(HelpThroughTheShell, AsksToWatchOnTheTitleReachTheProgramFromTheIdleWait) {
  const std::filesystem::path dropped = "/somewhere/a run.replay";
  const auto drop = [](const std::filesystem::path& file) {
    return [file](PortEvents& to) { to.FileDropped(file); };
  };
  struct Case {
    const char* what;
    std::vector<std::function<void(PortEvents&)>> steps;  // after the help opened, if asked
    bool overTheHelp = false;
    std::optional<WatchAsk::From> asked;
    bool dropsFile = false;
    bool helpOpenAtTheAsk = false;
  };
  const std::vector<Case> cases = {
      {"the key", {Key(ShellKey::kWatchBest)}, false, WatchAsk::From::kKey},
      {"a drop",
       {drop(dropped), drop("/elsewhere/second.replay")},
       false,
       WatchAsk::From::kDrop,
       true},
      {"a drop over the help", {drop(dropped)}, true, WatchAsk::From::kDrop, true},
      {"the help's row", {}, true, WatchAsk::From::kHelp, false, true},
      {"the key under the help", {Key(ShellKey::kWatchBest)}, true, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<WatchAsk> asks;
    std::vector<bool> helpOpen;
    shell.SetWatch([&](const WatchAsk& ask) {
      asks.push_back(ask);
      helpOpen.push_back(shell.Overlays().HelpOpen());
    });
    bool sent = false;
    port.onWait = [&] {
      if (std::exchange(sent, true)) {
        return;
      }
      if (c.overTheHelp) {
        port.Send(Key(ShellKey::kHelp));
      }
      if (c.asked == WatchAsk::From::kHelp) {
        OnRow(OverlayText::kWatchBest, Raw(RawInput::Kind::kMenuChoose));
      }
      for (const auto& step : c.steps) {
        port.Send(step);
      }
    };
    port.At(port.NowMs() + 1000, testing::HoverForm());  // ends the idle wait afterwards
    shell.WaitForEvents();
    ASSERT_EQ(asks.size(), c.asked ? 1U : 0U);
    if (c.asked) {
      EXPECT_EQ(asks[0].from, *c.asked);
      EXPECT_EQ(asks[0].file, c.dropsFile ? std::optional(dropped) : std::nullopt);
      EXPECT_EQ(helpOpen[0], c.helpOpenAtTheAsk);
    }
    shell.CloseHelp();
    Pumped();
  }
}

// During a run, and while a replay plays, a drop is nobody's and the help's row says where the
// best run plays: nothing is asked once the run is over either.
TEST_F(HelpThroughTheShell, DuringARunNothingIsAskedToWatch) {
  int asks = 0;
  shell.SetWatch([&asks](const WatchAsk& /*ask*/) { ++asks; });
  runActive = true;
  port.Send([](PortEvents& to) { to.FileDropped("/somewhere/a run.replay"); });
  Pumped();
  std::optional<OverlayText> said;
  port.onWait = [&] {  // the run holds under the help: the row's answer is read there
    if (!said && shell.Overlays().HelpOpen() && shell.Overlays().Help().Message()) {
      said = shell.Overlays().Help().Message();
      port.Send(Key(ShellKey::kHelp));
    }
  };
  port.Send(Key(ShellKey::kHelp));
  OnRow(OverlayText::kWatchBest, Raw(RawInput::Kind::kMenuChoose));
  Pumped();
  EXPECT_EQ(shell.Holds(), 1);
  EXPECT_EQ(said, OverlayText::kWatchFromTitle);
  EXPECT_FALSE(shell.Overlays().HelpOpen());
  runActive = false;
  port.At(port.NowMs() + 1000, testing::HoverForm());
  shell.WaitForEvents();
  EXPECT_EQ(asks, 0);
}

// The help's lines of controls as the screen shows them: how far each line's ink reaches (the
// block renderer draws 6 pixels a byte).
class ControlsOnTheScreen : public HelpThroughTheShell {
 protected:
  static std::function<void(PortEvents&)> Touched(std::optional<RawInput> input) {
    return [input](PortEvents& to) { to.Touch(input); };
  }
  static RawInput TouchKey(RawInput::Kind kind, int key) {
    RawInput input;
    input.kind = kind;
    input.key = key;
    return input;
  }
  std::vector<int> LineWidths() const {
    std::vector<int> widths;
    for (int line = 0; line < 2; ++line) {
      const int top = OverlayLayout::kControlsTop + line * OverlayLayout::kRowHeight;
      int right = OverlayLayout::kLabelLeft;
      for (int y = top; y < top + OverlayLayout::kRowHeight; ++y) {
        for (int x = OverlayLayout::kLabelLeft; x < kClientWidth; ++x) {
          if (ScreenAt(x, y) == 0xC0C0C0) {
            right = std::max(right, x + 1);
          }
        }
      }
      widths.push_back(right - OverlayLayout::kLabelLeft);
    }
    return widths;
  }
  static std::vector<int> WidthsOf(OverlayText first, OverlayText second) {
    return {6 * static_cast<int>(Text(Language::kEnglish, first).size()),
            6 * static_cast<int>(Text(Language::kEnglish, second).size())};
  }
  void OpenInEnglish() {
    port.Send(Key(ShellKey::kHelp));
    OnRow(OverlayText::kLanguage, Raw(RawInput::Kind::kMenuChoose));
    Pumped();
    ASSERT_EQ(shell.Overlays().InForce().language, Language::kEnglish);
  }
};

TEST_F(ControlsOnTheScreen, ATouchShowsTheTouchScreensControlsAndAKeyAfterItTheKeyboards) {
  OpenInEnglish();
  const std::vector<int> keyboard = LineWidths();
  ASSERT_EQ(keyboard[1],
            6 * static_cast<int>(Text(Language::kEnglish, OverlayText::kKeysShell).size()));

  // A tap on a button of the page's that is no game input: the help stays, its lines change.
  port.Send(Touched(std::nullopt));
  Pumped();
  EXPECT_TRUE(shell.Overlays().HelpOpen());
  EXPECT_EQ(LineWidths(), WidthsOf(OverlayText::kTouchLine, OverlayText::kTouchShell));

  port.Send(Down('X'));  // a key that moves nothing in the help
  Pumped();
  EXPECT_EQ(LineWidths(), keyboard);

  // A tap on the help's panel outside the rows, then a tap with the pad's lines up.
  port.Send(Touched(RawInput{RawInput::Kind::kMouseDown, 0, {20, 10}, 0}));
  Pumped();
  EXPECT_TRUE(shell.Overlays().HelpOpen());
  EXPECT_EQ(LineWidths(), WidthsOf(OverlayText::kTouchLine, OverlayText::kTouchShell));
  port.Send([](PortEvents& to) {
    PadEvent press;
    press.kind = PadEvent::Kind::kButton;
    press.button = PadEvent::Button::kDpadLeft;
    press.down = false;
    to.Pad(press);
  });
  Pumped();
  EXPECT_EQ(LineWidths(), WidthsOf(OverlayText::kPadLine, OverlayText::kPadShell));
  port.Send(Touched(TouchKey(RawInput::Kind::kKeyUp, kVkRight)));
  Pumped();
  EXPECT_EQ(LineWidths(), WidthsOf(OverlayText::kTouchLine, OverlayText::kTouchShell));
}

TEST_F(ControlsOnTheScreen, TheControlsOnScreenWalkAndJumpWhateverKeysAreBound) {
  OpenInEnglish();
  OnRow(OverlayText::kKeyPreset, Raw(RawInput::Kind::kMenuChoose));
  port.Send(Key(ShellKey::kHelp));
  Pumped();
  ASSERT_EQ(shell.Overlays().InForce().keys, WasdKeys());
  ASSERT_FALSE(shell.Overlays().HelpOpen());

  port.Send(Touched(TouchKey(RawInput::Kind::kKeyDown, kVkLeft)));
  port.Send(Down(kVkLeft));  // the keyboard's arrow: not bound now
  port.Send(Touched(TouchKey(RawInput::Kind::kKeyDown, kVkSpace)));
  port.Send(Touched(TouchKey(RawInput::Kind::kKeyUp, kVkLeft)));
  const std::vector<FormEvent> got = Pumped();
  ASSERT_EQ(got.size(), 3U);
  EXPECT_EQ(got[0].kind, FormEvent::Kind::kKeyDown);
  EXPECT_EQ(got[0].key, kVkLeft);
  EXPECT_EQ(got[1].kind, FormEvent::Kind::kKeyDown);
  EXPECT_EQ(got[1].key, kVkSpace);
  EXPECT_EQ(got[2].kind, FormEvent::Kind::kKeyUp);
  EXPECT_EQ(got[2].key, kVkLeft);
}

// The page's language chooser: the language holds at once, the help open meanwhile shows it,
// and it is kept even when it is the one in force (the address may hold that one for a visit).
TEST_F(HelpThroughTheShell, ALanguageChosenOutsideTheHelpHoldsAtOnceAndIsKept) {
  std::vector<ShellSettings> told;
  shell.SetGameOptions([&told](const ShellSettings& s) { told.push_back(s); });
  const auto choose = [](Language language) {
    return [language](PortEvents& to) { to.LanguageChosen(language); };
  };
  kept.language = Language::kEnglish;  // another visit kept English
  port.Send(choose(Language::kJapanese));
  Pumped();
  EXPECT_EQ(kept.language, Language::kJapanese);
  EXPECT_TRUE(told.empty()) << "Japanese holds already";

  port.Send(Key(ShellKey::kHelp));
  port.Send(choose(Language::kEnglish));
  EXPECT_TRUE(Pumped().empty());
  ASSERT_EQ(told.size(), 1U);
  EXPECT_EQ(told.back().language, Language::kEnglish);
  EXPECT_EQ(kept.language, Language::kEnglish);
  EXPECT_EQ(shell.Overlays().InForce().language, Language::kEnglish);
  EXPECT_EQ(shell.Overlays().Help().Settings().language, Language::kEnglish);
  // Closing the help keeps nothing more: the help changed nothing of its own.
  kept.language = Language::kJapanese;
  port.Send(Key(ShellKey::kHelp));
  Pumped();
  EXPECT_FALSE(shell.Overlays().HelpOpen());
  EXPECT_EQ(kept.language, Language::kJapanese);
  EXPECT_EQ(told.size(), 1U);
}

TEST(SoundSign, AStartWithTheSoundOffSaysSoOnceForASecond) {
  for (const bool muted : {true, false}) {
    HeadlessPort port;
    ShellSettings settings;
    settings.muted = muted;
    Shell shell(port, settings);
    testing::HeadlessGame title;
    title.Load();
    shell.AttachForm(title.game.form);
    shell.ShowWindow();
    const Rect sign = SoundSignBox();
    const auto rim = [&port, &sign] {
      return (port.pixels[static_cast<size_t>(sign.y) * kClientWidth +
                          static_cast<size_t>(sign.x)] &
              0xFFFFFFU) == kWhite;
    };
    EXPECT_EQ(rim(), muted);
    port.At(5000, testing::KeyDown(kVkRight));
    shell.WaitForEvents();
    EXPECT_FALSE(rim()) << "gone after its second";
  }
}

TEST_F(HelpThroughTheShell, TheSoundKeysShowTheSignForASecond) {
  const Rect sign = SoundSignBox();
  EXPECT_NE(ScreenAt(sign.x, sign.y), kWhite);
  port.Send(Key(ShellKey::kMuteToggle));
  Pumped();
  EXPECT_EQ(ScreenAt(sign.x, sign.y), kWhite);
  shell.Sleep(900);
  shell.PumpEvents();
  EXPECT_EQ(ScreenAt(sign.x, sign.y), kWhite);
  // On the idle title the wait wakes when it is due to go, and it goes.
  port.At(port.NowMs() + 5000, testing::KeyDown(kVkRight));
  shell.WaitForEvents();
  EXPECT_NE(ScreenAt(sign.x, sign.y), kWhite);
}

// The program as it starts on each system, twice in one settings folder: the first start shows
// the help over the title until a key, which the game is not given; the second shows none.
TEST(FirstStart, TheHelpShowsOverTheTitleOnceAndItsDismissingKeyIsNotTheGames) {
  const std::filesystem::path config =
      std::filesystem::temp_directory_path() /
      ("sorvane-first-start-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
  std::filesystem::remove_all(config);
  testing::NativeScoreStore store;
  const std::filesystem::path file = config / "sorvane" / "settings.ini";
  std::vector<bool> helpOverTheTitle;
  for (int start = 0; start < 2; ++start) {
    HeadlessPort port;
    SettingsKeeper keeper(store, file);
    Shell shell(port, keeper.Stored());
    std::unique_ptr<MediaSoundCues> sound = port.OpenSound();
    int waits = 0;
    std::vector<FormEvent> delivered;
    shell.onDeliver = [&delivered](const FormEvent& e) { delivered.push_back(e); };
    port.onWait = [&] {
      if (++waits == 1) {
        helpOverTheTitle.push_back(shell.Overlays().HelpOpen());
        port.Send([](PortEvents& to) { to.ShellKeyPressed(ShellKey::kMuteToggle); });
        RawInput key;
        key.key = kVkDown;  // would move on the menu
        port.Send([key](PortEvents& to) { to.Input(key); });
      } else if (waits == 2) {
        EXPECT_FALSE(shell.Overlays().HelpOpen());
        port.Send([](PortEvents& to) { to.Window(WindowEvent::kClose); });
      }
    };
    EXPECT_EQ(PlayUntilClosed(shell, *sound, keeper, keeper.Stored()), 0);
    // The first time the key went to the help; the second it moved on the menu.
    ASSERT_FALSE(delivered.empty());
    EXPECT_EQ(delivered.back().kind, FormEvent::Kind::kUnload);
    EXPECT_EQ(delivered.size() == 1, start == 0) << delivered.size();
    EXPECT_TRUE(std::filesystem::exists(file)) << "the first start's help wrote the file";
  }
  EXPECT_EQ(helpOverTheTitle, (std::vector<bool>{true, false}));
  std::filesystem::remove_all(config);
}

// An audio device that says what the shell did to it.
struct FakeDevice final : SleepingAudioDevice {
  bool DeviceOpen() const override { return open; }
  bool CuePlaying() override { return playing; }
  void CloseDevice() override {
    open = false;
    calls.emplace_back("close");
  }
  void OpenDevice() override {
    open = true;
    calls.emplace_back("open");
  }
  bool open = true;
  bool playing = false;
  std::vector<std::string> calls;
};

TEST_F(HeadlessShell, TheAudioDeviceSleepsOnAQuietMenuAndWakesForARun) {
  FakeDevice device;
  port.audio = &device;
  // Idle on the menu: the wait wakes once to close the quiet device, then waits on for input.
  port.At(10000, testing::KeyDown(kVkRight));
  shell.WaitForEvents();
  EXPECT_EQ(device.calls, std::vector<std::string>{"close"});
  EXPECT_EQ(port.NowMs(), 10000);

  // A cue playing keeps it open; a run opens it again at its first frame pause.
  device.open = true;
  device.calls.clear();
  device.playing = true;
  shell.Sleep(20);
  shell.Sleep(4000);
  EXPECT_TRUE(device.calls.empty());
  device.playing = false;
  device.open = false;
  runActive = true;
  shell.Sleep(20);
  EXPECT_EQ(device.calls, std::vector<std::string>{"open"});
}

TEST_F(HeadlessShell, AHeldRunLetsTheAudioDeviceAndTheFineTimerGoAndHasThemBackToGoOn) {
  FakeDevice device;
  port.audio = &device;
  runActive = true;
  shell.Sleep(20);
  EXPECT_TRUE(port.pacing) << "a run's frames are paced";
  // Held for ten seconds: the quiet device closes once the idle time has passed, the timer at
  // once; lifted, both are back before the pump returns to the run.
  std::vector<std::pair<int64_t, bool>> pacingSeen;
  port.onWait = [&] {
    pacingSeen.emplace_back(port.NowMs(), port.pacing);
    if (port.NowMs() >= 10000) {
      port.Send(Key(ShellKey::kPause));
    }
  };
  port.Send(Key(ShellKey::kPause));
  shell.PumpEvents();
  port.onWait = nullptr;
  EXPECT_EQ(shell.Holds(), 1);
  EXPECT_GE(port.NowMs(), 10000);
  EXPECT_EQ(device.calls, (std::vector<std::string>{"close", "open"}));
  EXPECT_TRUE(device.open);
  EXPECT_TRUE(port.pacing);
  ASSERT_FALSE(pacingSeen.empty());
  EXPECT_TRUE(std::none_of(pacingSeen.begin(), pacingSeen.end(), [](const auto& seen) {
    return seen.second;
  })) << "the fine timer held during the pause";

  // A cue playing as the hold starts keeps the device open through it.
  device.calls.clear();
  device.playing = true;
  port.onWait = [&] {
    if (port.NowMs() >= 20000) {
      port.Send(Key(ShellKey::kPause));
    }
  };
  port.Send(Key(ShellKey::kPause));
  shell.PumpEvents();
  port.onWait = nullptr;
  EXPECT_TRUE(device.calls.empty());
}

// The headless screen read back: its scaled frame, with no border.
int WrongPixels(const HeadlessPort& port, const Frame& frame) {
  const Size drawable{kClientWidth * port.scale, kClientHeight * port.scale};
  const Placement at = Placement::Fit(drawable, drawable, {kClientWidth, kClientHeight});
  return testing::WrongScreenPixels(frame, at, [&port, &drawable](int x, int y) {
    return port.pixels[(static_cast<size_t>(y) * static_cast<size_t>(drawable.width)) +
                       static_cast<size_t>(x)];
  });
}

TEST(HeadlessScreen, PassesTheExactFrameChecks) {
  HeadlessPort port;
  port.scale = 2;
  const testing::ScreenUnderTest under{
      port.Output(), [&port](const Frame& frame) { return WrongPixels(port, frame); }};
  testing::ExpectEveryFrameOfASequenceShownExactly(under);
  testing::ExpectFramesWithTheirComposedBoxesShownExactly(under);
  testing::ExpectRandomFramesWithTheirBoxesShownExactly(under, 1);
  testing::ExpectTheWholeFrameAfterAReset(
      under, [&port] { port.LosePicture(); },
      [&port] { std::fill(port.pixels.begin(), port.pixels.end(), 0xFF0000U); });
}

TEST(NullPort, AShellOnItPlaysOnWithNothingToWaitFor) {
  NullPort port;
  Shell shell(port, ShellSettings{});
  testing::HeadlessGame title;
  title.Load();
  shell.AttachForm(title.game.form);
  shell.ShowWindow();
  EXPECT_FALSE(shell.Sleep(100));
  EXPECT_EQ(port.NowUs(), 100000);
  shell.WaitForEvents();  // nothing will ever come: it returns instead of blocking
  EXPECT_FALSE(shell.NextEvent().has_value());
}

}  // namespace
}  // namespace sorvane
