// The escape ending: the walk into the light, the fading message, the menu, and its entry rules.
#include "game/escape_ending.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "game/high_score.h"
#include "game/run.h"
#include "tests/harness/headless_platform.h"

namespace sorvane {
namespace {

using testing::HeadlessGame;
using testing::KeyDown;

const char* const kThanks = "[ 脱出成功 !! ]\r\nScore : 6000\r\n*** Thank You For Playing !! ***";
constexpr int kLeftArrow = 0x25;
constexpr int kSpace = 0x20;
constexpr int64_t kGuardMs = 3600000;  // a close far beyond any ending: a hang shows as a close

// What one walk frame showed at its refresh.
struct WalkFrame {
  Color back;
  int16_t x;
  int16_t y;
  int16_t animFrame;
  int offBackground;  // pixels that differ from the background
  bool figureExact;   // those pixels are exactly the sprite's white ones at (x, y)
  bool menuShown;
  bool messageShown;
};

// The harness's quiet game: no icicles, no hand warmers.
struct EndingGame {
  testing::QuietGame q;
  HeadlessGame& h = q.h;
  Game& g = q.g;
  std::vector<WalkFrame> walk;

  EndingGame() {
    GameState& s = g.state;
    s.Distance = 6000;
    s.Facing = 1;
    s.AnimFrame = 0;
    s.TriesLeft = 1;
    s.HighScore = 1234;
    h.HideMenu();
    g.form.Label1(0).caption = "体温 : 33.0 C";
    g.form.Picture1.surface.Box(0, 150, 60, 184, kBlue);  // cave the ending must clear
    h.platform.onRefresh = [this] { walk.push_back(Look()); };
  }

  WalkFrame Look() const {
    const GameState& s = g.state;
    const Surface& field = g.form.Picture1.surface;
    const Surface& sprite = g.form.PRight(static_cast<size_t>(s.AnimFrame)).surface;
    const Color back = field.BackColor();
    int off = 0;
    bool exact = true;
    for (int y = 0; y < field.Height(); ++y) {
      for (int x = 0; x < field.Width(); ++x) {
        const Color c = field.GetPixel(x, y);
        // Outside the sprite GetPixel answers CLR_INVALID, which is not white.
        const bool figurePixel = sprite.GetPixel(x - s.PlayerX, y - s.PlayerY) == kWhite;
        off += c != back ? 1 : 0;
        exact = exact && c == (figurePixel ? kWhite : back);
      }
    }
    const Form1& f = g.form;
    return {back,
            s.PlayerX,
            s.PlayerY,
            s.AnimFrame,
            off,
            exact,
            f.LStart(0).visible || f.LStart(1).visible || f.Shape1(0).visible,
            f.LMsg.visible};
  }
};

TEST(EscapeEnding, TheFigureWalksOutWhileTheFieldBrightensEvery15Frames) {
  EndingGame e;
  EscapeEnding(e.g);
  ASSERT_EQ(e.walk.size(), 255U);
  for (size_t i = 0; i < e.walk.size(); ++i) {
    const int n = static_cast<int>(i) + 1;
    const WalkFrame& w = e.walk[i];
    const auto level = static_cast<uint32_t>(15 * (n / 15));
    EXPECT_EQ(w.back, Rgb(level, level, level)) << "frame " << n;
    EXPECT_EQ(w.x, 50 + n) << "frame " << n;
    EXPECT_EQ(w.y, 176);
    EXPECT_EQ(w.animFrame, n % 2) << "frame " << n;
    // Each frame shows the figure alone: the cave and the last frame's figure are cleared.
    EXPECT_TRUE(w.figureExact) << "frame " << n;
    if (w.x >= 300 || level == 255) {
      EXPECT_EQ(w.offBackground, 0) << "frame " << n;
    } else {
      EXPECT_GT(w.offBackground, 0) << "frame " << n;
    }
    EXPECT_FALSE(w.menuShown) << "frame " << n;
    EXPECT_FALSE(w.messageShown) << "frame " << n;
  }
  EXPECT_EQ(e.g.state.PlayerX, 305);
  EXPECT_EQ(e.g.state.PlayerY, 176);
  EXPECT_EQ(e.g.state.Facing, 1);
  EXPECT_EQ(e.g.form.Picture1.surface.BackColor(), kWhite);
}

TEST(EscapeEnding, TheMessageFadesFromNearlyWhiteToBlack) {
  EndingGame e;
  std::vector<Color> colours;
  bool textWhileFading = true;
  int pumps = 0;
  e.h.platform.onPump = [&] {
    if (++pumps > 255) {  // past the walk's 255: the fade's own event processing
      colours.push_back(e.g.form.LMsg.foreColor);
      textWhileFading = textWhileFading && e.g.form.LMsg.visible &&
                        e.g.form.LMsg.caption == kThanks && !e.g.form.LStart(0).visible;
    }
  };
  EscapeEnding(e.g);
  std::vector<Color> expected;
  for (uint32_t b = 240;; b -= 15) {
    expected.push_back(Rgb(b, b, b));
    if (b == 0) {
      break;
    }
  }
  EXPECT_EQ(colours, expected);
  EXPECT_TRUE(textWhileFading);
}

TEST(EscapeEnding, LeavesTheWonGameWithStartOnlyAndRunOverRaised) {
  EndingGame e;
  EscapeEnding(e.g);
  const GameState& s = e.g.state;
  const Form1& f = e.g.form;
  EXPECT_EQ(s.RunOver, kTrue);
  EXPECT_EQ(s.TriesLeft, 0);
  EXPECT_EQ(s.HighScore, 6000);
  EXPECT_EQ(LoadHighScore(e.g), 6000);
  EXPECT_EQ(f.Label1(1).caption, "距離 : 6000m 100%");
  EXPECT_EQ(f.Label1(0).caption, "体温 : 33.0 C");  // the last tick's value stays
  EXPECT_TRUE(f.LStart(0).visible);
  EXPECT_TRUE(f.Shape1(0).visible);
  EXPECT_FALSE(f.LStart(1).visible);
  EXPECT_FALSE(f.Shape1(1).visible);
  EXPECT_TRUE(f.LMsg.visible);
  EXPECT_EQ(f.LMsg.caption, kThanks);
  EXPECT_EQ(f.LMsg.foreColor, kBlack);
}

TEST(EscapeEnding, Takes255WalkFramesOf50MsAnd17FadeStepsOf800Ms) {
  EndingGame e;
  EscapeEnding(e.g);
  std::vector<int> expected(255, 50);
  expected.insert(expected.end(), 17, 800);
  EXPECT_EQ(e.h.platform.Sleeps(), expected);
  EXPECT_EQ(e.h.platform.NowMs(), 255 * 50 + 17 * 800);  // 26.35 s
}

TEST(EscapeEnding, ClosingTheWindowDuringTheWalkKeepsTheStoredEscape) {
  EndingGame e;
  e.h.platform.CloseAtFrame(3);
  EXPECT_TRUE(e.h.RunUntilExit([&] { EscapeEnding(e.g); }));
  EXPECT_EQ(e.walk.size(), 3U);
  EXPECT_EQ(LoadHighScore(e.g), 6000);
}

TEST(EscapeEnding, KeysDuringTheEndingOnlyChangeTheKeyFlags) {
  EndingGame e;
  e.h.platform.At(1000, KeyDown(kLeftArrow));
  e.h.platform.At(2000, KeyDown(kSpace));
  EscapeEnding(e.g);
  EXPECT_EQ(e.g.state.Keys[kKeyLeft], kTrue);
  EXPECT_EQ(e.g.state.Keys[kKeyJump], kTrue);
  EXPECT_EQ(e.g.state.PlayerX, 305);
  EXPECT_EQ(e.g.state.PlayerY, 176);
  EXPECT_EQ(e.g.state.Facing, 1);
}

// Entered with the run already over, the walk cannot run and the fade starts from 0; counting
// down until it meets 0 exactly would never end. The fade stops at once instead.
TEST(EscapeEnding, EnteredWithTheRunAlreadyOverItStillEnds) {
  EndingGame e;
  e.g.state.RunOver = kTrue;
  e.h.platform.CloseAt(kGuardMs);
  EXPECT_FALSE(e.h.RunUntilExit([&] { EscapeEnding(e.g); }));
  EXPECT_TRUE(e.walk.empty());
  EXPECT_EQ(e.h.platform.Sleeps(), std::vector<int>{800});
  EXPECT_EQ(e.g.form.LMsg.foreColor, kBlack);
  EXPECT_EQ(e.g.state.RunOver, kTrue);
  EXPECT_TRUE(e.g.form.LStart(0).visible);
}

// A loop set up with the figure at the right margin, walking right on the floor.
void WalkRightFrom(Game& g, int16_t distance, double bodyTemp) {
  GameState& s = g.state;
  s.TriesLeft = 2;
  s.Distance = distance;
  s.WallTemp = 0.0;  // melted
  s.BodyTemp = bodyTemp;
  s.HintShown = kTrue;
  PrepareRun(g, 1);
  s.PlayerX = 280;
  s.PlayerY = 176;
  s.JumpPhase = 0;
  s.Keys[kKeyRight] = kTrue;
  s.Free[kFreeRight] = kTrue;
}

TEST(EscapeInTheLoop, TheEndingRunsWithinTheFrameThatReaches6000) {
  EndingGame e;
  WalkRightFrom(e.g, 5999, 36.5);
  e.walk.clear();
  std::vector<int16_t> distanceAtRefresh;
  e.h.platform.onRefresh = [&] { distanceAtRefresh.push_back(e.g.state.Distance); };
  e.h.platform.CloseAt(kGuardMs);
  const size_t sleepsBefore = e.h.platform.Sleeps().size();

  EXPECT_FALSE(e.h.RunUntilExit([&] { RunLoop(e.g); }));
  ASSERT_EQ(distanceAtRefresh.size(), 1U + 255U);  // the loop's one frame, then the walk
  EXPECT_EQ(distanceAtRefresh.front(), 6000);
  std::vector<int> expected(255, 50);
  expected.insert(expected.end(), 17, 800);
  expected.push_back(20);  // the rest of the frame: its pause
  const std::vector<int>& sleeps = e.h.platform.Sleeps();
  EXPECT_EQ(
      std::vector<int>(sleeps.begin() + static_cast<std::ptrdiff_t>(sleepsBefore), sleeps.end()),
      expected);
  EXPECT_EQ(e.g.state.TriesLeft, 0);
  EXPECT_EQ(e.g.state.HighScore, 6000);
}

// A frame that freezes the figure on its tick and then scrolls to 6000 m: the freeze stands and
// its menu stays; a Continue from there resumes at 6000 m and escapes at once.
TEST(EscapeInTheLoop, AFreezeInTheFrameThatReaches6000StandsAndContinueEscapes) {
  EndingGame e;
  GameState& s = e.g.state;
  WalkRightFrom(e.g, 5950, 30.2);  // 29.85 after the tick of frame 50, in which 6000 is reached
  e.walk.clear();
  e.h.platform.CloseAt(kGuardMs);

  EXPECT_FALSE(e.h.RunUntilExit([&] { RunLoop(e.g); }));
  EXPECT_EQ(e.h.platform.Frames(), 50);
  EXPECT_EQ(s.Distance, 6000);
  EXPECT_EQ(s.RunOver, kTrue);
  EXPECT_EQ(e.h.platform.NowMs(), 4000 + 50 * 20);  // no walk, no fade
  EXPECT_EQ(s.TriesLeft, 1);
  EXPECT_TRUE(e.g.form.LStart(0).visible);
  EXPECT_TRUE(e.g.form.LStart(1).visible);  // Continue offered
  EXPECT_TRUE(e.g.form.LMsg.visible);
  EXPECT_EQ(e.g.form.LMsg.caption.rfind("[ Game Over ]", 0), 0U);
  EXPECT_EQ(e.g.form.Label1(0).caption, "体温 : -10.0 C");

  const int framesBefore = e.h.platform.Frames();
  EXPECT_FALSE(e.h.RunUntilExit([&] { LStartMouseDown(e.g, 1); }));
  EXPECT_EQ(e.h.platform.Frames() - framesBefore, 1 + 255);  // escaping in its first frame
  EXPECT_EQ(s.Distance, 6000);
  EXPECT_EQ(s.TriesLeft, 0);
  EXPECT_EQ(s.HighScore, 6000);
  EXPECT_TRUE(e.g.form.LStart(0).visible);
  EXPECT_FALSE(e.g.form.LStart(1).visible);
  EXPECT_EQ(e.g.form.LMsg.caption, kThanks);
}

}  // namespace
}  // namespace sorvane
