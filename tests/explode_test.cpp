// The heat death: flashes, the bursting ring, its sound and waits, and leaving the loop at once.
#include "game/explode.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <set>
#include <string>
#include <vector>

#include "game/run.h"
#include "tests/harness/headless_platform.h"

namespace sorvane {
namespace {

using testing::HeadlessGame;

// One look at the game at an event processing.
struct Snapshot {
  int64_t ms;
  Color back;
  std::vector<Color> pixels;
  size_t soundCommands;
  bool menuShown;
};

// A rounded circle point lies within half a pixel of the true circle in each axis.
constexpr double kRasterSlack = 0.75;

struct RingPixels {
  std::set<Color> colours;
  double minDistance = 1e9;
  double maxDistance = -1;
};

// The non-black pixels of colour c (or of every colour with c = kBlack) and their distances.
RingPixels Rings(const std::vector<Color>& pixels, double cx, double cy, Color only = kBlack) {
  RingPixels r;
  for (int y = 0; y < 185; ++y) {
    for (int x = 0; x < 300; ++x) {
      const Color c = pixels[static_cast<size_t>(y) * 300 + static_cast<size_t>(x)];
      if (c == kBlack || (only != kBlack && c != only)) {
        continue;
      }
      r.colours.insert(c);
      const double d = std::hypot(x - cx, y - cy);
      r.minDistance = std::min(r.minDistance, d);
      r.maxDistance = std::max(r.maxDistance, d);
    }
  }
  return r;
}

struct ExplodingGame {
  HeadlessGame h;
  Game& g = h.game;
  std::vector<Snapshot> pumps;

  ExplodingGame(int16_t x, int16_t y, bool reducedFlashing = false) {
    g.options.reducedFlashing = reducedFlashing;
    h.Load();
    GameState& s = g.state;
    s.PlayerX = x;
    s.PlayerY = y;
    s.Facing = 1;
    s.AnimFrame = 0;
    s.TriesLeft = 2;
    s.Distance = 1000;
    s.HighScore = 2000;
    s.BodyTemp = 45.05;
    h.HideMenu();
    // Some cave that the first flash must wipe.
    g.form.Picture1.surface.Box(0, 150, 60, 184, kBlue);
    h.platform.onPump = [this] {
      const Form1& f = g.form;
      pumps.push_back({h.platform.NowMs(), f.Picture1.surface.BackColor(),
                       f.Picture1.surface.Pixels(), h.sound.commands.size(),
                       f.LStart(0).visible || f.LStart(1).visible});
    };
  }
};

TEST(Explode, FlashesRedAndBlackAroundTheFigureThenEndsBlack) {
  ExplodingGame e(150, 100);
  Explode(e.g);
  ASSERT_EQ(e.pumps.size(), 32U);  // 1 before, 7 flashes, 1 after them, 23 rings

  const Surface& sprite = e.g.form.PRight(0).surface;
  const std::vector<Color> flashes = {kRed, kBlack, kRed, kBlack, kRed, kBlack, kRed, kBlack};
  for (size_t k = 1; k <= 8; ++k) {
    const Snapshot& snap = e.pumps[k];
    const Color back = flashes[k - 1];
    EXPECT_EQ(snap.back, back) << "flash " << k;
    for (int y = 0; y < 185; ++y) {
      for (int x = 0; x < 300; ++x) {
        const bool onFigure = x >= 150 && x < 155 && y >= 100 && y < 108;
        const Color expected = onFigure ? (back | sprite.GetPixel(x - 150, y - 100)) : back;
        ASSERT_EQ(snap.pixels[static_cast<size_t>(y) * 300 + static_cast<size_t>(x)], expected)
            << "flash " << k << " at " << x << "," << y;
      }
    }
  }
  // Before the first flash the cave is still there.
  EXPECT_EQ(e.pumps[0].pixels[160 * 300 + 10], kBlue);
}

TEST(Explode, TheRingBurstsOutwardAndFadesToOneDarkRingAtRadius23) {
  ExplodingGame e(150, 100);
  Explode(e.g);
  ASSERT_EQ(e.pumps.size(), 32U);
  const double cx = 152.5;  // PlayerX + CharW / 2
  const double cy = 104.0;  // PlayerY + CharH / 2
  double widestRed = 0;
  for (int k = 1; k <= 23; ++k) {
    const std::vector<Color>& pixels = e.pumps[8 + static_cast<size_t>(k)].pixels;
    const RingPixels all = Rings(pixels, cx, cy);
    const RingPixels red = Rings(pixels, cx, cy, kRed);
    if (red.maxDistance > widestRed) {
      widestRed = red.maxDistance;
    }
    if (k <= 18) {
      // A red band from radius k to k + 2; the figure is gone.
      EXPECT_EQ(all.colours, std::set<Color>{kRed}) << "step " << k;
      EXPECT_NEAR(all.minDistance, k, kRasterSlack) << "step " << k;
      EXPECT_NEAR(all.maxDistance, k + 2, kRasterSlack) << "step " << k;
    } else {
      const Color dark = Rgb(static_cast<uint32_t>(255 - 15 * (k - 9)), 0, 0);
      const RingPixels ring = Rings(pixels, cx, cy, dark);
      EXPECT_NEAR(ring.minDistance, k, kRasterSlack) << "step " << k;
      EXPECT_NEAR(ring.maxDistance, k, kRasterSlack) << "step " << k;
      // Only at step 19 is the red ring of radius 20 still beside it.
      const std::set<Color> expected =
          k == 19 ? std::set<Color>{dark, kRed} : std::set<Color>{dark};
      EXPECT_EQ(all.colours, expected) << "step " << k;
    }
  }
  EXPECT_NEAR(widestRed, 20, kRasterSlack);

  const RingPixels last = Rings(e.g.form.Picture1.surface.Pixels(), cx, cy);
  EXPECT_EQ(last.colours, std::set<Color>{Rgb(45, 0, 0)});
  EXPECT_NEAR(last.minDistance, 23, kRasterSlack);
  EXPECT_NEAR(last.maxDistance, 23, kRasterSlack);
  EXPECT_EQ(e.g.form.Picture1.surface.BackColor(), kBlack);
}

TEST(Explode, RingsNearAnEdgeAreClipped) {
  struct Place {
    int16_t x, y;
  };
  for (const Place p : {Place{-1, 176}, Place{280, 0}, Place{295, 177}}) {
    ExplodingGame e(p.x, p.y);
    Explode(e.g);
    const RingPixels last = Rings(e.g.form.Picture1.surface.Pixels(), p.x + 2.5, p.y + 4.0);
    EXPECT_EQ(last.colours, std::set<Color>{Rgb(45, 0, 0)}) << p.x << "," << p.y;
    EXPECT_NEAR(last.minDistance, 23, kRasterSlack) << p.x << "," << p.y;
  }
}

TEST(Explode, WaitsAddUpTo2300MsAndTheSoundComesAfterTheFlashes) {
  ExplodingGame e(150, 100);
  const size_t soundsBefore = e.h.sound.commands.size();
  Explode(e.g);

  std::vector<int> expected = {500};
  expected.insert(expected.end(), 7, 50);
  expected.push_back(300);
  expected.insert(expected.end(), 23, 50);
  EXPECT_EQ(e.h.platform.Sleeps(), expected);
  EXPECT_EQ(e.h.platform.NowMs(), 2300);

  const std::vector<std::string>& cmds = e.h.sound.commands;
  ASSERT_EQ(cmds.size(), soundsBefore + 2);
  EXPECT_EQ(cmds[soundsBefore], "seek bomb to start");
  EXPECT_EQ(cmds[soundsBefore + 1], "play bomb notify");
  ASSERT_EQ(e.pumps.size(), 32U);
  EXPECT_EQ(e.pumps[8].soundCommands, soundsBefore);      // still silent after the flashes
  EXPECT_EQ(e.pumps[9].soundCommands, soundsBefore + 2);  // sounding with the first ring
}

TEST(Explode, TheMenuComesOnlyAtTheEndAndRunOverIsLeftAlone) {
  ExplodingGame e(150, 100);
  Explode(e.g);
  for (size_t i = 0; i < e.pumps.size(); ++i) {
    EXPECT_FALSE(e.pumps[i].menuShown) << "pump " << i;
  }
  EXPECT_TRUE(e.g.form.LStart(0).visible);
  EXPECT_TRUE(e.g.form.LStart(1).visible);  // one try left after this death
  EXPECT_TRUE(e.g.form.LMsg.visible);
  EXPECT_EQ(e.g.state.TriesLeft, 1);
  EXPECT_EQ(e.g.state.RunOver, kFalse);
}

// Relative luminance of a colour, 0 black .. 1 white, from its sRGB channels.
double Luminance(Color c) {
  const auto linear = [](uint32_t channel) {
    const double v = channel / 255.0;
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * linear(c & 0xFF) + 0.7152 * linear((c >> 8) & 0xFF) +
         0.0722 * linear((c >> 16) & 0xFF);
}

// The times of the shown frames in which a quarter of the field or more changed its luminance
// by a tenth or more since the frame before: the changes that count as a flash.
std::vector<int64_t> LargeChanges(const std::vector<Snapshot>& frames) {
  std::vector<int64_t> times;
  for (size_t i = 1; i < frames.size(); ++i) {
    size_t changed = 0;
    for (size_t p = 0; p < frames[i].pixels.size(); ++p) {
      if (std::fabs(Luminance(frames[i].pixels[p]) - Luminance(frames[i - 1].pixels[p])) >= 0.1) {
        ++changed;
      }
    }
    if (changed * 4 >= frames[i].pixels.size()) {
      times.push_back(frames[i].ms);
    }
  }
  return times;
}

// The most large changes within any one second.
size_t MostChangesInASecond(const std::vector<int64_t>& times) {
  size_t most = 0;
  std::deque<int64_t> window;
  for (const int64_t t : times) {
    window.push_back(t);
    while (window.front() <= t - 1000) {
      window.pop_front();
    }
    most = std::max(most, window.size());
  }
  return most;
}

TEST(ReducedFlashing, NoMoreThanThreeLargeChangesASecondAndTheFieldFadesFromRedToBlack) {
  ExplodingGame flashing(150, 100);
  Explode(flashing.g);
  // The measure sees the flashes as they are by default: far above three a second.
  EXPECT_GE(MostChangesInASecond(LargeChanges(flashing.pumps)), 7U);

  ExplodingGame gentle(150, 100, true);
  Explode(gentle.g);
  ASSERT_EQ(gentle.pumps.size(), 32U);
  EXPECT_LE(MostChangesInASecond(LargeChanges(gentle.pumps)), 3U);
  // One fade: red at once, then darker at every step, ending black as the flashes do.
  EXPECT_EQ(gentle.pumps[1].back, kRed);
  for (size_t k = 2; k <= 8; ++k) {
    EXPECT_EQ(gentle.pumps[k].back & 0xFFFF00, 0U) << "step " << k << ": red only";
    EXPECT_LT(gentle.pumps[k].back, gentle.pumps[k - 1].back) << "step " << k;
  }
  EXPECT_EQ(gentle.pumps[8].back, kBlack);
}

TEST(ReducedFlashing, KeepsTheRingsTheSoundsAndTheTimes) {
  ExplodingGame flashing(150, 100);
  Explode(flashing.g);
  ExplodingGame gentle(150, 100, true);
  Explode(gentle.g);

  EXPECT_EQ(gentle.h.platform.Sleeps(), flashing.h.platform.Sleeps());
  EXPECT_EQ(gentle.h.platform.NowMs(), 2300);
  // Each game opens the cues from a folder of its own; what follows the opens is the same.
  const auto played = [](const std::vector<std::string>& commands) {
    return std::vector<std::string>(commands.begin() + 5, commands.end());
  };
  ASSERT_EQ(gentle.h.sound.commands.size(), flashing.h.sound.commands.size());
  EXPECT_EQ(played(gentle.h.sound.commands), played(flashing.h.sound.commands));
  ASSERT_EQ(gentle.pumps.size(), flashing.pumps.size());
  for (size_t i = 0; i < gentle.pumps.size(); ++i) {
    EXPECT_EQ(gentle.pumps[i].ms, flashing.pumps[i].ms) << "pump " << i;
    EXPECT_EQ(gentle.pumps[i].soundCommands, flashing.pumps[i].soundCommands) << "pump " << i;
    if (i == 0 || i >= 8) {  // before the flashes, and from their closing black on: the same
      EXPECT_EQ(gentle.pumps[i].pixels, flashing.pumps[i].pixels) << "pump " << i;
    }
  }
  EXPECT_EQ(gentle.g.form.Picture1.surface.Pixels(), flashing.g.form.Picture1.surface.Pixels());
}

TEST(ExplodeInTheLoop, LeavesTheLoopBeforeTheMovementOfThatFrame) {
  testing::QuietGame q;  // no icicles, no hand warmers
  HeadlessGame& h = q.h;
  Game& g = q.g;
  GameState& s = g.state;
  s.TriesLeft = 1;
  s.Distance = 1000;
  s.BodyTemp = 40.0;
  PrepareRun(g, 1);
  s.BodyTemp = 45.4;  // 45.05 after the first tick
  s.PlayerX = 280;    // every frame with Right held scrolls one metre
  s.PlayerY = 176;
  s.Keys[kKeyRight] = kTrue;
  s.Free[kFreeRight] = kTrue;
  h.platform.CloseAt(600000);  // a guard: the run must end by itself

  EXPECT_FALSE(h.RunUntilExit([&] { RunLoop(g); }));
  EXPECT_EQ(h.platform.Frames(), 49);         // frame 50 never reaches its refresh
  EXPECT_EQ(s.Distance, 1049);                // nor its movement
  EXPECT_EQ(h.platform.Sleeps().back(), 50);  // no frame pause after the last ring
  EXPECT_EQ(h.platform.NowMs(), 4000 + 49 * 20 + 2300);
  EXPECT_EQ(s.RunOver, kFalse);
  EXPECT_TRUE(g.form.LStart(0).visible);
}

}  // namespace
}  // namespace sorvane
