// Freezing: crystal, frozen label, sound, end of the run, and one death per frame at most.
#include "game/freeze.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/icicles.h"
#include "game/run.h"
#include "game/temperature.h"
#include "tests/harness/headless_platform.h"
#include "toolkit/numeric.h"

namespace sorvane {
namespace {

using testing::HeadlessGame;
using testing::StartUpThenScript;

// The tests compare this list whole and in order, so a second freeze in the same frame, which
// would send the four commands again, makes them fail.
const std::vector<std::string> kFreezeCommands = {"stop ice", "stop ju-", "seek freeze to start",
                                                  "play freeze notify"};
// 14 draws shape the spokes; the other 49 are one colour for each ordered pair of the 7 tips, 7 x
// 7.
constexpr int kCrystalDraws = 14 + 49;
constexpr float kNoSpawn = 0.9F;

// Spokes all 30 degrees apart and 13 pixels long; the n-th of the 49 colour draws gives r = n.
std::vector<float> CrystalScript() {
  std::vector<float> draws(14, 0.0F);
  for (int n = 1; n <= 49; ++n) {
    draws.push_back(static_cast<float>(n) / 100.0F);
  }
  draws.push_back(kNoSpawn);
  return draws;
}

struct FreezeGame {
  explicit FreezeGame(std::vector<float> draws = {kNoSpawn}) : random(std::move(draws)) {
    h.Load();
    // Has to follow Load: the script, and the exact draw counts in the tests, begin with the first
    // draw after start-up.
    random.StartUpDone();
    GameState& s = g.state;
    s.PlayerX = 100;
    s.PlayerY = 120;
    s.TriesLeft = 2;
    s.BodyTemp = 33.2;
    s.Distance = 0;
    h.sound.commands.clear();
  }
  // An icicle in its falling phase whose tip touches the head this frame.
  void HittingIcicle(int slot) {
    g.state.Icicles[static_cast<size_t>(slot)] = Icicle{103, 81, 40, 40, 1, 3, kTrue};
  }
  int NonBlackPixels() const {
    int n = 0;
    for (const Color c : g.form.Picture1.surface.Pixels()) {
      n += c != kBlack ? 1 : 0;
    }
    return n;
  }

  // The order of these members matters: h is built with a reference to random, and g refers into
  // h, so each must exist before the next.
  StartUpThenScript random;
  HeadlessGame h{random};
  Game& g = h.game;
};

TEST(Freeze, ByIcicleAndByColdLookAndSoundTheSame) {
  struct Case {
    std::string cause;
    int drawsAfterCrystal;  // the spawn draws of the free slots after the hit slot
  };
  for (const Case& c : {Case{"icicle", 8}, Case{"cold", 0}}) {
    FreezeGame f;
    double before = 0.0;
    if (c.cause == "icicle") {
      // With slot 1 hit, slots 2 to 9 are free and take one spawn draw each, hence 63 + 8 = 71
      // draws. The cold case does not update the icicles and stays at 63.
      f.HittingIcicle(1);
      before = f.g.state.BodyTemp;
      UpdateIcicles(f.g, 0);
    } else {
      f.g.state.BodyTemp = 30.3;
      // Kept as a subtraction because the temperature is compared exactly below; the literal 29.95
      // could differ in the last bit.
      before = 30.3 - 0.35;
      EXPECT_FALSE(TemperatureTick(f.g));
    }
    const GameState& s = f.g.state;
    EXPECT_EQ(f.random.Draws(), kCrystalDraws + c.drawsAfterCrystal) << c.cause;
    EXPECT_EQ(f.g.form.Label1(0).caption, "体温 : -10.0 C") << c.cause;
    EXPECT_EQ(f.g.form.Label1(0).foreColor, kBlue) << c.cause;
    EXPECT_EQ(f.h.sound.commands, kFreezeCommands) << c.cause;
    EXPECT_EQ(s.RunOver, kTrue) << c.cause;
    EXPECT_EQ(s.BodyTemp, before) << c.cause << ": freezing keeps the temperature";
    EXPECT_EQ(s.TriesLeft, 1) << c.cause << ": the game-over step ran";
    EXPECT_TRUE(f.g.form.LMsg.visible) << c.cause;
    EXPECT_GT(f.NonBlackPixels(), 50) << c.cause << ": the crystal is drawn";
  }
}

TEST(Freeze, CrystalSpokesFirstThenOneColourPerLineInPairOrder) {
  FreezeGame f(CrystalScript());
  Freeze(f.g);
  EXPECT_EQ(f.random.Draws(), kCrystalDraws);

  const double cx = 103.0;
  const double cy = 125.0;
  const Surface& field = f.g.form.Picture1.surface;
  for (int k = 1; k <= 7; ++k) {
    // The short 3.14 matters. For k = 1, y is 125 + 6.497 = 131.497 and rounds to 131, while a
    // full pi would give 131.5, which half-even rounding takes to 132.
    const double a = 30.0 * k * 3.14 / 180.0;
    const int x = RoundHalfEven(cx + 13.0 * std::cos(a));
    const int y = RoundHalfEven(cy + 13.0 * std::sin(a));
    // A tip pixel is last painted as the start of the line to tip 7 (to tip 6 for tip 7 itself):
    // colour draw 7k, or 48.
    const auto r = static_cast<uint32_t>(k < 7 ? 7 * k : 48);
    // The line from tip i to tip j takes colour draw 7(i - 1) + j and leaves out its end pixel, so
    // later lines that end at a tip do not repaint it. Tip 3 thus keeps draw 21, its line to tip
    // 7. Draw 49 pairs tip 7 with itself and paints nothing.
    EXPECT_EQ(field.GetPixel(x, y), Rgb(r, r, 255)) << "tip " << k << " at " << x << "," << y;
  }
  for (int y = 0; y < field.Height(); ++y) {
    for (int x = 0; x < field.Width(); ++x) {
      const Color c = field.GetPixel(x, y);
      if (c == kBlack) {
        continue;
      }
      EXPECT_EQ(BlueOf(c), 255U);
      EXPECT_EQ(RedOf(c), GreenOf(c));
      EXPECT_LE(RedOf(c), 49U);
      // Spokes are 13 long and rounding moves a tip by at most half a pixel on each axis, about
      // 0.71 in all, so 14 is enough.
      EXPECT_LE(std::hypot(x - cx, y - cy), 14.0) << x << "," << y;
    }
  }
}

TEST(Freeze, CrystalAtTheEdgeIsClipped) {
  FreezeGame f;
  // The centre lies 3 right of the player, here at x = 2, so a spoke reaching more than 2 pixels
  // to the left leaves the field.
  f.g.state.PlayerX = -1;
  f.g.state.PlayerY = 176;
  Freeze(f.g);
  EXPECT_GT(f.NonBlackPixels(), 0);
  EXPECT_EQ(f.g.state.RunOver, kTrue);
}

TEST(FreezeOncePerFrame, LaterHitsOfTheFrameCountNothing) {
  struct Case {
    std::string name;
    int16_t triesBefore;
    bool coldTickFirst;
    int hittingIcicles;
    int spawnDraws;  // free slots of 1 to 9 after the icicles
  };
  const std::vector<Case> cases = {
      {"two icicles", 2, false, 2, 7},
      {"two icicles on the last try", 1, false, 2, 7},
      {"cold tick, then an icicle", 2, true, 1, 8},
      {"cold tick, then an icicle on the last try", 1, true, 1, 8},
  };
  for (const Case& c : cases) {
    FreezeGame f;
    f.g.state.TriesLeft = c.triesBefore;
    for (int slot = 1; slot <= c.hittingIcicles; ++slot) {
      f.HittingIcicle(slot);
    }
    // The tick comes first so that the run is already over when the icicles are updated; the hit
    // must then change nothing more.
    if (c.coldTickFirst) {
      f.g.state.BodyTemp = 30.3;
      TemperatureTick(f.g);
    }
    UpdateIcicles(f.g, 0);

    const bool lastTry = c.triesBefore == 1;
    EXPECT_EQ(f.g.state.TriesLeft, c.triesBefore - 1) << c.name;
    // A second crystal would take another 63 draws: two icicles give 63 + 7 = 70, not 133.
    EXPECT_EQ(f.random.Draws(), kCrystalDraws + c.spawnDraws) << c.name << ": one crystal";
    EXPECT_EQ(f.h.sound.commands, kFreezeCommands) << c.name;
    EXPECT_EQ(f.g.form.LStart(1).visible, !lastTry) << c.name << ": Continue after the last try";
    EXPECT_EQ(f.g.form.Shape1(1).visible, !lastTry) << c.name;
    const std::string expected =
        lastTry ? "[ Game Over ]\r\nHighScore : 0" : "[ Game Over ]\r\nScore : 0\r\nHighScore : 0";
    EXPECT_EQ(f.g.form.LMsg.caption, expected) << c.name;
  }
}

TEST(FreezeInTheLoop, ColdOnTheFirstTickOfAContinueEndsTheRunAfterThatFrame) {
  FreezeGame f;
  f.g.state.TriesLeft = 1;
  f.g.state.BodyTemp = 30.2;  // kept by the continue; the first tick leaves 29.85
  f.g.state.Distance = 321;
  std::vector<std::string> labelsSeen;
  f.h.platform.onRefresh = [&] {
    // Only changes are stored, so the last entry is the label as it stood at the last refresh.
    // This shows that the frozen label was on screen in a frame, not just set after it.
    if (labelsSeen.empty() || labelsSeen.back() != f.g.form.Label1(0).caption) {
      labelsSeen.push_back(f.g.form.Label1(0).caption);
    }
  };

  const bool closed = f.h.RunUntilExit([&] { LStartMouseDown(f.g, 1); });

  EXPECT_FALSE(closed) << "the run returns by itself";
  EXPECT_EQ(f.h.platform.Frames(), 50) << "the frozen frame still refreshes; no frame follows";
  EXPECT_EQ(labelsSeen.back(), "体温 : -10.0 C");
  EXPECT_EQ(f.g.state.RunOver, kTrue);
  EXPECT_EQ(f.g.state.TriesLeft, 0);
  EXPECT_TRUE(f.g.form.LStart(0).visible);
  EXPECT_FALSE(f.g.form.LStart(1).visible);
  EXPECT_EQ(f.g.form.LMsg.caption, "[ Game Over ]\r\nHighScore : 0");
}

}  // namespace
}  // namespace sorvane
