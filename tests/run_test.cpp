// The run start, the intro on the virtual clock, a Continue's temperature, the frame rhythm and
// the order of its refresh, events and pause.
#include "game/run.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/harness/headless_platform.h"

namespace sorvane {
namespace {

using testing::Click;

const char* const kIntro =
    "ある人が氷の洞窟に迷い込んでしまった。\r\nカイロで体温を保持しながら、脱出せよ!!";

using testing::QuietGame;

TEST(RunStart, NewGamePreparesTheStateAndShowsTheIntroFor4000Ms) {
  QuietGame q;
  Game& g = q.g;
  g.state.Distance = 1234;
  g.state.WallTemp = -1.0;
  g.state.Facing = -1;
  g.state.RunOver = kTrue;
  g.state.KairoActive = kTrue;
  g.state.Icicles[7] = Icicle{10, 20, 30, 40, 1, 3, kTrue};
  g.form.Picture1.surface.SetPixel(3, 3, kBlue);

  bool introSeen = false;
  q.h.platform.onPump = [&] {
    if (q.h.platform.NowMs() == 0) {
      introSeen = g.form.LMsg.visible && g.form.LMsg.caption == kIntro;
      // The menu is already hidden while the intro shows.
      EXPECT_FALSE(g.form.LStart(0).visible);
      EXPECT_FALSE(g.form.Shape1(0).visible);
    }
  };
  PrepareRun(g, 0);

  EXPECT_TRUE(introSeen);
  EXPECT_FALSE(g.form.LMsg.visible);
  EXPECT_EQ(q.h.platform.Sleeps(), std::vector<int>{4000});
  EXPECT_EQ(q.h.platform.NowMs(), 4000);

  const GameState& s = g.state;
  EXPECT_EQ(s.PlayerX, 150);
  EXPECT_EQ(s.PlayerY, 0);
  EXPECT_EQ(s.BodyTemp, 36.5);
  EXPECT_EQ(s.Facing, 1);
  EXPECT_EQ(s.Distance, 0);
  EXPECT_EQ(s.WallTemp, -5.0);
  EXPECT_EQ(s.TriesLeft, 2);
  EXPECT_EQ(s.RunOver, kFalse);
  EXPECT_EQ(s.KairoActive, kFalse);
  // Slots are emptied, but the fields every spawn sets again keep their values.
  EXPECT_EQ(s.Icicles[7].Active, kFalse);
  EXPECT_EQ(s.Icicles[7].X, 0);
  EXPECT_EQ(s.Icicles[7].Y, 0);
  EXPECT_EQ(s.Icicles[7].Length, 0);
  EXPECT_EQ(s.Icicles[7].TargetLength, 40);
  EXPECT_EQ(s.Icicles[7].HalfWidth, 3);

  EXPECT_EQ(g.form.Picture1.surface.GetPixel(3, 3), kBlack);
  EXPECT_EQ(g.form.LStart(1).caption, "Continue");
  EXPECT_EQ(g.form.LMsg.foreColor, kWhite);
  EXPECT_EQ(g.form.Label1(2).caption, "");
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_FALSE(g.form.LStart(i).visible);
    EXPECT_FALSE(g.form.Shape1(i).visible);
  }
}

TEST(RunStart, ContinueKeepsTheRunAndNewGameResetsIt) {
  struct Case {
    int entry;
    int16_t triesLeft;
    bool continued;
  };
  for (const Case c : {Case{1, 1, true}, Case{1, 0, false}, Case{0, 1, false}}) {
    QuietGame q;
    GameState& s = q.g.state;
    s.TriesLeft = c.triesLeft;
    s.Distance = 777;
    s.WallTemp = -2.6;
    s.Facing = -1;
    s.BodyTemp = 33.2;
    PrepareRun(q.g, c.entry);
    EXPECT_EQ(s.Distance, c.continued ? 777 : 0) << c.entry << "/" << c.triesLeft;
    EXPECT_EQ(s.WallTemp, c.continued ? -2.6 : -5.0);
    EXPECT_EQ(s.Facing, c.continued ? -1 : 1);
    EXPECT_EQ(s.BodyTemp, c.continued ? 33.2 : 36.5);
    EXPECT_EQ(s.TriesLeft, c.continued ? c.triesLeft : 2);
  }
}

TEST(RunStart, FieldsOfThePreviousRunCarryOver) {
  QuietGame q;
  GameState& s = q.g.state;
  s.JumpPhase = 12;
  s.AnimFrame = 1;
  s.Keys[kKeyRight] = kTrue;
  s.Free[kFreeDown] = kTrue;
  s.WallContact = kTrue;
  s.HintShown = kTrue;
  s.KairoX = 77;
  s.KairoY = 128;
  PrepareRun(q.g, 0);
  EXPECT_EQ(s.JumpPhase, 12);
  EXPECT_EQ(s.AnimFrame, 1);
  EXPECT_EQ(s.Keys[kKeyRight], kTrue);
  EXPECT_EQ(s.Free[kFreeDown], kTrue);
  EXPECT_EQ(s.WallContact, kTrue);
  EXPECT_EQ(s.HintShown, kTrue);
  EXPECT_EQ(s.KairoX, 77);
  EXPECT_EQ(s.KairoY, 128);
}

TEST(Continue, TemperatureKeptInsideThirtyToFortyFive) {
  struct Case {
    double before;
    double after;
  };
  for (const Case c :
       {Case{29.9, 36.5}, Case{30.0, 30.0}, Case{33.2, 33.2}, Case{45.0, 45.0}, Case{45.1, 36.5}}) {
    QuietGame m;
    m.g.state.TriesLeft = 1;
    m.g.state.BodyTemp = c.before;
    m.g.state.Distance = 1500;
    PrepareRun(m.g, 1);
    EXPECT_EQ(m.g.state.BodyTemp, c.after) << c.before;
    EXPECT_EQ(m.g.state.Distance, 1500) << c.before;
  }
}

TEST(RunLoop, FramesRefreshOnceAndSleep20MsEach) {
  QuietGame q;
  q.h.platform.CloseAtFrame(30);
  const bool closed = q.h.RunUntilExit([&] { LStartMouseDown(q.g, 0); });
  EXPECT_TRUE(closed);
  EXPECT_EQ(q.h.platform.Frames(), 30);
  const std::vector<int>& sleeps = q.h.platform.Sleeps();
  ASSERT_EQ(sleeps.size(), 30U);  // the intro, then one pause after each of 29 frames
  EXPECT_EQ(sleeps.front(), 4000);
  for (size_t i = 1; i < sleeps.size(); ++i) {
    EXPECT_EQ(sleeps[i], 20) << i;
  }
  EXPECT_EQ(q.h.platform.NowMs(), 4000 + 29 * 20);
}

// Events are taken after the intro is shown and before its wait, and in every frame after the
// refresh and before the pause; the close at the 4th refresh ends the run at that frame's events.
TEST(RunLoop, EachFrameRefreshesThenTakesItsEventsThenPauses) {
  QuietGame q;
  q.h.platform.traceCalls = true;
  q.h.platform.CloseAtFrame(4);
  EXPECT_TRUE(q.h.RunUntilExit([&] { LStartMouseDown(q.g, 0); }));
  const std::vector<std::string> expected = {
      "events",   "sleep 4000", "refresh", "events",   "sleep 20", "refresh", "events",
      "sleep 20", "refresh",    "events",  "sleep 20", "refresh",  "events"};
  EXPECT_EQ(q.h.platform.Calls(), expected);
}

TEST(RunLoop, TheFirstTickComesInFrame50AndThenEvery50Frames) {
  QuietGame q;
  std::vector<double> temps;
  q.h.platform.onRefresh = [&] { temps.push_back(q.g.state.BodyTemp); };
  q.h.platform.CloseAtFrame(101);
  q.h.RunUntilExit([&] { LStartMouseDown(q.g, 0); });
  ASSERT_EQ(temps.size(), 101U);
  EXPECT_EQ(temps[48], 36.5);          // frame 49
  EXPECT_DOUBLE_EQ(temps[49], 36.15);  // frame 50
  EXPECT_DOUBLE_EQ(temps[98], 36.15);  // frame 99
  EXPECT_DOUBLE_EQ(temps[99], 35.8);   // frame 100
}

TEST(RunLoop, TheFigureIsErasedAndDrawnAtItsPlaceEveryFrame) {
  QuietGame q;
  std::vector<Color> topPixel;
  q.h.platform.onRefresh = [&] {
    const GameState& s = q.g.state;
    topPixel.push_back(q.g.form.Picture1.surface.GetPixel(s.PlayerX + 2, s.PlayerY));
  };
  q.h.platform.CloseAtFrame(5);
  q.h.RunUntilExit([&] { LStartMouseDown(q.g, 0); });
  ASSERT_EQ(topPixel.size(), 5U);
  for (Color c : topPixel) {
    EXPECT_EQ(c, kWhite);  // the head pixel of every frame
  }
}

// A freeze shows the menu in the middle of a frame, and the same frame processes events: a
// click then must not start a second run inside the first. It is kept until the loop returns.
TEST(RunStart, AClickWhileTheFrozenRunEndsIsHonouredAfterTheLoop) {
  QuietGame q;
  GameState& s = q.g.state;
  s.TriesLeft = 2;
  s.BodyTemp = 30.2;  // the first tick (frame 50) leaves 29.85 and freezes
  int framesAtSecondIntro = -1;
  q.h.platform.onPump = [&] {
    if (q.h.platform.Frames() > 0 && q.g.form.LMsg.visible && q.g.form.LMsg.caption == kIntro) {
      framesAtSecondIntro = q.h.platform.Frames();
    }
  };
  q.h.platform.AtFrame(50, Click(1));
  q.h.platform.CloseAtFrame(53);
  EXPECT_TRUE(q.h.RunUntilExit([&] { LStartMouseDown(q.g, 1); }));

  // The old run stopped after its 50th frame; the continue began only then.
  EXPECT_EQ(framesAtSecondIntro, 50);
  const std::vector<int>& sleeps = q.h.platform.Sleeps();
  ASSERT_GE(sleeps.size(), 52U);
  EXPECT_EQ(sleeps[0], 4000);
  EXPECT_EQ(sleeps[50], 20);  // the pause that ends the frozen frame
  EXPECT_EQ(sleeps[51], 4000);
  EXPECT_EQ(s.TriesLeft, 1);
  EXPECT_EQ(s.BodyTemp, 36.5);  // 29.85 is outside 30..45
  EXPECT_FALSE(q.g.runActive);
}

}  // namespace
}  // namespace sorvane
