// The ice wall: its box from Distance and WallTemp, melting by contact, and the one-time hint.
#include "game/ice_wall.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "game/run.h"
#include "game/temperature.h"
#include "tests/harness/headless_platform.h"

namespace sorvane {
namespace {

using testing::HeadlessGame;
using testing::KeyDown;

const char* const kHint = "氷の壁は、体当たりし、体温を使って\r\n少しずつ温度を上げて溶かせ!!";
constexpr int kRightArrow = 0x27;

// The columns [first, last] that are light blue over the full height; nullopt if none is.
// Fails the test if the painted pixels are not exactly such a band of whole columns.
std::optional<std::pair<int, int>> WallColumns(const Surface& field) {
  std::optional<std::pair<int, int>> band;
  for (int x = 0; x < field.Width(); ++x) {
    const bool painted = field.GetPixel(x, 0) == kLightBlue;
    for (int y = 0; y < field.Height(); ++y) {
      const Color c = field.GetPixel(x, y);
      EXPECT_EQ(c, painted ? kLightBlue : kBlack) << "column " << x << " row " << y;
      if (c != (painted ? kLightBlue : kBlack)) {
        return band;
      }
    }
    if (painted) {
      if (band && band->second != x - 1) {
        ADD_FAILURE() << "wall columns are not contiguous at " << x;
      }
      band = band ? std::make_pair(band->first, x) : std::make_pair(x, x);
    }
  }
  return band;
}

struct EdgeCase {
  int16_t distance;
  double wallTemp;
  std::optional<std::pair<int, int>> columns;
};

TEST(DrawWall, EdgesFollowDistanceAndTheBlackCallErasesExactly) {
  const std::vector<EdgeCase> cases = {
      {5960, -5.0, std::nullopt},              // not yet in view
      {5961, -5.0, std::make_pair(299, 299)},  // the last column; the rest is clipped
      {5966, -5.0, std::make_pair(294, 299)},  // right edge at 299 exactly
      {5974, -5.0, std::make_pair(286, 291)},  // where the probe meets it
      {5975, -5.0, std::make_pair(285, 290)},  // pushed one metre further (a continue)
      {5974, -0.2, std::make_pair(286, 286)},  // one column left
      {5974, 0.0, std::nullopt},               // melted
      {5974, 2.1649348980190553e-15, std::nullopt},
  };
  for (const EdgeCase& c : cases) {
    HeadlessGame h;
    h.Load();
    Game& g = h.game;
    g.state.Distance = c.distance;
    g.state.WallTemp = c.wallTemp;
    DrawWall(g, kLightBlue);
    EXPECT_EQ(WallColumns(g.form.Picture1.surface), c.columns)
        << c.distance << " m at " << c.wallTemp;
    DrawWall(g, kBlack);
    EXPECT_EQ(WallColumns(g.form.Picture1.surface), std::nullopt) << c.distance << " m";
  }
}

// The box includes both rounded corners (ties to even), so at 5974 m the wall covers columns
// 286 to round(286 + |WallTemp|): one column more than |WallTemp| rounded. It loses a column
// at the steps (3, 8, 13, 18, 23) where |WallTemp|'s fraction falls below one half, and
// vanishes at the 25th.
TEST(DrawWall, NarrowsWithEveryMeltingStepAndLeavesNoStragglers) {
  const std::vector<int> lastColumnAfterStep = {
      291, 291, 291, 290, 290, 290, 290, 290, 289, 289, 289, 289, 289,
      288, 288, 288, 288, 288, 287, 287, 287, 287, 287, 286, 286, -1,
  };
  HeadlessGame h;
  h.Load();
  Game& g = h.game;
  g.state.Distance = 5974;
  g.state.WallTemp = -5.0;
  g.state.BodyTemp = 36.5;
  DrawWall(g, kLightBlue);
  for (size_t step = 0; step < lastColumnAfterStep.size(); ++step) {
    if (step > 0) {
      // The loop's order: erase at the old width, melt, draw at the new width.
      DrawWall(g, kBlack);
      MeltWall(g);
      DrawWall(g, kLightBlue);
    }
    const int last = lastColumnAfterStep[step];
    const auto expected =
        last < 0 ? std::nullopt : std::optional<std::pair<int, int>>(std::make_pair(286, last));
    EXPECT_EQ(WallColumns(g.form.Picture1.surface), expected) << "after step " << step;
  }
}

TEST(MeltWall, AccumulatesInDoublePrecisionAndCutsTheLabel) {
  HeadlessGame h;
  h.Load();
  Game& g = h.game;
  GameState& s = g.state;
  s.WallTemp = -5.0;
  s.BodyTemp = 36.5;
  s.WallContact = kTrue;
  const std::vector<std::pair<int, std::string>> labels = {
      {1, "-4.8"},  {2, "-4.6"},  {20, "-0.9"}, {21, "-0.7"},
      {22, "-0.5"}, {23, "-0.3"}, {24, "-0.1"},
  };
  size_t next = 0;
  for (int step = 1; step <= 24; ++step) {
    MeltWall(g);
    if (next < labels.size() && labels[next].first == step) {
      EXPECT_EQ(g.form.Label1(2).caption, "氷の壁 : " + labels[next].second + " C")
          << "step " << step;
      ++next;
    }
  }
  EXPECT_EQ(s.WallTemp, -0.19999999999999785);
  EXPECT_EQ(s.WallContact, kTrue);  // still standing, still touched

  MeltWall(g);
  EXPECT_EQ(s.WallTemp, 2.1649348980190553e-15);
  EXPECT_EQ(s.WallContact, kFalse);
  EXPECT_EQ(g.form.Label1(2).caption, "");
  EXPECT_NEAR(s.BodyTemp, 36.5 - 25 * 0.2, 1e-9);
}

// Records the temperature label at the first random draw, which is Freeze's first step: the
// text the tick wrote before Freeze replaces it.
class LabelAtFirstDraw final : public RandomSource {
 public:
  float NextR() override {
    if (!seen && game != nullptr) {
      seen = game->form.Label1(0).caption;
    }
    return 0.5F;
  }
  const Game* game = nullptr;
  std::optional<std::string> seen;
};

struct TickCase {
  double bodyTemp;
  Flag contact;
  std::string tickLabel;  // the temperature label the tick wrote
  double after;
  bool frozen;
};

TEST(MeltWall, ATickWithContactCosts055AndTheLimitsSeeTheMeltedValue) {
  const std::vector<TickCase> cases = {
      {36.5, kFalse, "体温 : 36.1 C", 36.15, false},
      {36.5, kTrue, "体温 : 36.1 C", 35.95, false},
      {30.5, kTrue, "体温 : 30.1 C", 29.95, true},  // survives the drop, not the melting step
      {30.35, kFalse, "体温 : 30.0 C", 30.0, false},
  };
  for (const TickCase& c : cases) {
    LabelAtFirstDraw random;
    HeadlessGame h(random);
    h.Load();
    Game& g = h.game;
    random.game = &g;
    GameState& s = g.state;
    s.BodyTemp = c.bodyTemp;
    s.WallTemp = -5.0;
    s.WallContact = c.contact;
    s.TriesLeft = 2;

    EXPECT_FALSE(TemperatureTick(g)) << c.bodyTemp;
    EXPECT_NEAR(s.BodyTemp, c.after, 1e-9) << c.bodyTemp;
    EXPECT_EQ(s.WallContact, kFalse);
    EXPECT_EQ(s.WallTemp, c.contact == kTrue ? -4.8 : -5.0);
    EXPECT_EQ(g.form.Label1(2).caption, c.contact == kTrue ? "氷の壁 : -4.8 C" : "");
    EXPECT_EQ(s.RunOver == kTrue, c.frozen) << c.bodyTemp;
    if (c.frozen) {
      EXPECT_EQ(random.seen, c.tickLabel);
      EXPECT_EQ(g.form.Label1(0).caption, "体温 : -10.0 C");
    } else {
      EXPECT_EQ(g.form.Label1(0).caption, c.tickLabel);
    }
  }
}

TEST(ShowWallHint, ShowsFor4000MsOnlyAt5974) {
  for (const int16_t distance : {int16_t{5973}, int16_t{5974}, int16_t{5975}}) {
    HeadlessGame h;
    h.Load();
    Game& g = h.game;
    g.state.Distance = distance;
    bool shownAtPump = false;
    h.platform.onPump = [&] { shownAtPump = g.form.LMsg.visible && g.form.LMsg.caption == kHint; };
    g.form.LMsg.visible = false;
    h.platform.traceCalls = true;
    ShowWallHint(g);
    const bool expected = distance == 5974;
    EXPECT_EQ(shownAtPump, expected) << distance;
    // Shown at an event processing first, then the wait.
    const std::vector<std::string> calls =
        expected ? std::vector<std::string>{"events", "sleep 4000"} : std::vector<std::string>{};
    EXPECT_EQ(h.platform.Calls(), calls) << distance;
    EXPECT_EQ(h.platform.Sleeps(), expected ? std::vector<int>{4000} : std::vector<int>{});
    EXPECT_EQ(g.state.HintShown, expected ? kTrue : kFalse);
    EXPECT_FALSE(g.form.LMsg.visible);
  }
}

TEST(ShowWallHint, OncePerProgramRunAcrossNewGamesAndContinues) {
  struct Later {
    const char* name;
    int entry;  // -1: the same run walks back and reaches 5974 again
  };
  for (const Later later : {Later{"same run", -1}, Later{"new game", 0}, Later{"continue", 1}}) {
    HeadlessGame h;
    h.Load();
    Game& g = h.game;
    g.state.Distance = 5974;
    ShowWallHint(g);
    ASSERT_EQ(h.platform.Sleeps().size(), 1U);
    if (later.entry >= 0) {
      g.state.TriesLeft = 1;
      PrepareRun(g, later.entry);  // the intro sleeps 4000 ms
    }
    const size_t sleepsBefore = h.platform.Sleeps().size();
    g.state.Distance = 5974;
    ShowWallHint(g);
    EXPECT_EQ(h.platform.Sleeps().size(), sleepsBefore) << later.name;
    EXPECT_FALSE(g.form.LMsg.visible) << later.name;
  }
}

using testing::QuietGame;

TEST(IceWallInTheLoop, TheHintComesInTheFrameThatFirstReaches5974AndTheWallStopsTheFigure) {
  QuietGame q;
  GameState& s = q.g.state;
  s.TriesLeft = 1;
  s.Distance = 5940;
  s.WallTemp = -5.0;
  s.BodyTemp = 36.5;
  std::vector<int16_t> distances;
  std::optional<size_t> hintFrame;
  Flag contactAtHint = kFalse;
  q.h.platform.onRefresh = [&] { distances.push_back(s.Distance); };
  q.h.platform.onPump = [&] {
    if (!hintFrame && q.g.form.LMsg.visible && q.g.form.LMsg.caption == kHint) {
      hintFrame = distances.size();
      contactAtHint = s.WallContact;
    }
  };
  q.h.platform.At(0, KeyDown(kRightArrow));
  q.h.platform.CloseAtFrame(220);
  q.h.platform.traceCalls = true;
  EXPECT_TRUE(q.h.RunUntilExit([&] { LStartMouseDown(q.g, 1); }));
  // The hint comes after the frame's refresh and before its events and pause: its own events,
  // its wait, then the frame's.
  const std::vector<std::string>& calls = q.h.platform.Calls();
  const auto hintWait = std::find(calls.begin() + 2, calls.end(), "sleep 4000");
  ASSERT_NE(hintWait, calls.end());
  ASSERT_GE(hintWait - calls.begin(), 2);
  ASSERT_GE(calls.end() - hintWait, 3);
  EXPECT_EQ(std::vector<std::string>(hintWait - 2, hintWait + 3),
            (std::vector<std::string>{"refresh", "events", "sleep 4000", "events", "sleep 20"}));

  ASSERT_TRUE(hintFrame.has_value());
  ASSERT_GE(*hintFrame, 1U);
  EXPECT_EQ(distances[*hintFrame - 1], 5974);
  for (size_t i = 0; i + 1 < *hintFrame; ++i) {
    EXPECT_LT(distances[i], 5974) << "frame " << i + 1;
  }
  EXPECT_EQ(contactAtHint, kTrue);  // the probe of the same frame met the wall
  EXPECT_EQ(s.Distance, 5974);      // held there while the wall stands
  int hints = 0;
  for (const int ms : q.h.platform.Sleeps()) {
    hints += ms == 4000 ? 1 : 0;
  }
  EXPECT_EQ(hints, 2);  // the intro and the hint
}

TEST(IceWallInTheLoop, StandingAgainstTheWallWithNoKeyMeltsItEveryTick) {
  QuietGame q;
  GameState& s = q.g.state;
  s.TriesLeft = 1;
  s.Distance = 5974;
  s.WallTemp = -5.0;
  s.BodyTemp = 36.5;
  s.HintShown = kTrue;
  PrepareRun(q.g, 1);
  s.PlayerX = 280;  // the probe's right column 286 is the wall's left edge
  s.PlayerY = 176;
  q.h.platform.CloseAtFrame(151);
  EXPECT_TRUE(q.h.RunUntilExit([&] { RunLoop(q.g); }));
  EXPECT_NEAR(s.WallTemp, -4.4, 1e-9);  // three ticks, three melting steps
  EXPECT_NEAR(s.BodyTemp, 36.5 - 3 * 0.55, 1e-9);
  EXPECT_EQ(q.g.form.Label1(2).caption, "氷の壁 : -4.4 C");
  EXPECT_EQ(s.PlayerX, 280);
  EXPECT_EQ(s.Distance, 5974);
}

}  // namespace
}  // namespace sorvane
