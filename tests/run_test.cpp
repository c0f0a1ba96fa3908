// The run start, the intro on the virtual clock, the frame rhythm, and closing at any moment.
#include "game/run.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/draw_player.h"
#include "game/events.h"
#include "tests/harness/headless_platform.h"

namespace sorvane {
namespace {

using testing::Click;
using testing::HeadlessGame;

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

struct CloseCase {
  const char* name;
  bool byFrame;
  int at;  // virtual ms or frame number
  int64_t expectedNow;
  int expectedFrames;
};

TEST(Close, EndsTheProgramAtOnceWhereverTheRunIs) {
  const std::vector<CloseCase> cases = {
      {"during the intro", false, 1500, 1500, 0},
      {"in the running loop", true, 12, 4000 + 11 * 20, 12},
      {"during a frame pause", false, 4000 + 5 * 20 + 7, 4000 + 5 * 20 + 7, 6},
  };
  for (const CloseCase& c : cases) {
    QuietGame q;
    if (c.byFrame) {
      q.h.platform.CloseAtFrame(c.at);
    } else {
      q.h.platform.CloseAt(c.at);
    }
    const bool closed = q.h.RunUntilExit([&] { LStartMouseDown(q.g, 0); });
    EXPECT_TRUE(closed) << c.name;
    EXPECT_EQ(q.h.platform.NowMs(), c.expectedNow) << c.name;
    EXPECT_EQ(q.h.platform.Frames(), c.expectedFrames) << c.name;
    // Unload closes the five cues last.
    const std::vector<std::string>& cmds = q.h.sound.commands;
    ASSERT_GE(cmds.size(), 5U) << c.name;
    EXPECT_EQ(std::vector<std::string>(cmds.end() - 5, cmds.end()),
              (std::vector<std::string>{"close ice", "close hot", "close freeze", "close bomb",
                                        "close ju-"}))
        << c.name;
  }
}

TEST(Close, OnTheTitleScreenEndsTheIdleLoop) {
  QuietGame q;
  q.h.platform.traceCalls = true;
  q.h.platform.CloseAt(10000);
  EXPECT_TRUE(q.h.RunUntilExit([&] { RunIdle(q.g); }));
  EXPECT_EQ(q.h.platform.Frames(), 0);
  // The idle loop waits, then takes what the wait brought: here the close.
  EXPECT_EQ(q.h.platform.Calls(), (std::vector<std::string>{"wait", "events"}));
}

TEST(Idle, AClickOnStartRunsAGameFromTheMenu) {
  QuietGame q;
  q.h.platform.At(500, Click(0));
  q.h.platform.CloseAtFrame(3);
  EXPECT_TRUE(q.h.RunUntilExit([&] { RunIdle(q.g); }));
  EXPECT_EQ(q.h.platform.Frames(), 3);
  EXPECT_EQ(q.g.state.TriesLeft, 2);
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

struct DrawCase {
  int16_t mode;
  int16_t facing;
  int16_t animFrame;
  const char* expectedSource;  // "left", "right", "black" or "none"
};

TEST(DrawPlayer, ModeAndFacingChooseTheFrame) {
  const std::vector<DrawCase> cases = {
      {0, -1, 0, "left"},   {0, -1, 1, "left"},  {0, 1, 0, "right"}, {0, 1, 1, "right"},
      {0, 0, 0, "none"},    {1, 1, 0, "none"},   {-2, 1, 0, "none"}, {-1, 1, 1, "black"},
      {-1, -1, 0, "black"}, {-1, 0, 0, "black"},
  };
  for (const DrawCase& c : cases) {
    HeadlessGame h;
    h.Load();
    Game& g = h.game;
    Surface& field = g.form.Picture1.surface;
    g.state.PlayerX = 40;
    g.state.PlayerY = 50;
    g.state.Facing = c.facing;
    g.state.AnimFrame = c.animFrame;
    // A grey background shows both the OR and the blackening.
    for (int y = 48; y < 60; ++y) {
      for (int x = 38; x < 47; ++x) {
        field.SetPixel(x, y, Rgb(0, 0, 64));
      }
    }
    DrawPlayer(g, c.mode);
    const std::string kind = c.expectedSource;
    const auto frame = static_cast<size_t>(c.animFrame);
    for (int y = 48; y < 60; ++y) {
      for (int x = 38; x < 47; ++x) {
        const bool inside = x >= 40 && x < 45 && y >= 50 && y < 58;
        Color expected = Rgb(0, 0, 64);
        if (inside && kind == "black") {
          expected = kBlack;
        } else if (inside && (kind == "left" || kind == "right")) {
          const Surface& sprite =
              kind == "left" ? g.form.PLeft(frame).surface : g.form.PRight(frame).surface;
          expected = Rgb(0, 0, 64) | sprite.GetPixel(x - 40, y - 50);
        }
        ASSERT_EQ(field.GetPixel(x, y), expected)
            << "mode " << c.mode << " facing " << c.facing << " at " << x << "," << y;
      }
    }
  }
}

TEST(DrawPlayer, IsClippedAtTheLeftEdge) {
  HeadlessGame h;
  h.Load();
  Game& g = h.game;
  g.state.PlayerX = -1;
  g.state.PlayerY = 176;
  g.state.Facing = 1;
  DrawPlayer(g, 0);
  // PRight(0) shifted one column left: its column 1 lands in column 0.
  for (int y = 0; y < 8; ++y) {
    EXPECT_EQ(g.form.Picture1.surface.GetPixel(0, 176 + y),
              g.form.PRight(0).surface.GetPixel(1, y));
  }
}

}  // namespace
}  // namespace sorvane
