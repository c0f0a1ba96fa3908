// The pixel probe: edges of the bitmap, blue, the hand warmer's key colour and the ice wall.
#include "game/probe.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "tests/harness/headless_platform.h"

namespace sorvane {
namespace {

using testing::HeadlessGame;

// A painted point relative to the figure's top-left pixel.
struct Dot {
  int dx, dy;
  Color c;
};

// A loaded game with an empty black playfield and no start-up commands left in the record.
struct ProbeField {
  // The state is set after Load so that nothing Load does can replace it, and the commands are
  // cleared after Load so that tests can compare the whole record. KairoActive starts true so that
  // a pickup can be seen to turn it false.
  ProbeField(int16_t x, int16_t y, const std::vector<Dot>& dots = {}) {
    h.Load();
    h.sound.commands.clear();
    s.PlayerX = x;
    s.PlayerY = y;
    s.BodyTemp = 36.5;
    s.KairoActive = kTrue;
    s.KairoX = 0;  // the pickup's erase lands far from the figure
    s.KairoY = 0;
    for (const Dot& d : dots) {
      g.form.Picture1.surface.SetPixel(x + d.dx, y + d.dy, d.c);
    }
  }
  // The order is Up, Right, Down, Left, the same as in the expected arrays, whatever the values of
  // the index constants.
  std::array<Flag, 4> Free() const {
    return {s.Free[kFreeUp], s.Free[kFreeRight], s.Free[kFreeDown], s.Free[kFreeLeft]};
  }
  // A pickup adds 3.0 degrees, so 39.5 gives (39.5 - 36.5) / 3.0 = 1. Rounding absorbs
  // floating-point error in the sum.
  long Pickups() const { return std::lround((s.BodyTemp - 36.5) / 3.0); }

  // The declaration order matters: g refers into h and s into g, and members are initialised from
  // top to bottom. A copied ProbeField would still refer to the game of the one it was copied
  // from.
  HeadlessGame h;
  Game& g = h.game;
  GameState& s = g.state;
};

constexpr Flag T = kTrue;
constexpr Flag F = kFalse;
// This differs from kBlue only while kBlue has its lowest bit clear.
const Color kNearBlue = kBlue | 1U;

TEST(Probe, FlagsAtTheEdgesAndAtBluePoints) {
  struct Case {
    std::string name;
    int16_t x, y;
    std::vector<Dot> dots;
    std::array<Flag, 4> expected;  // Up, Right, Down, Left
  };
  // A point outside the bitmap blocks like a blue one. The lowest row read is y + 10, so 174 ends
  // on row 184, which is still inside, and 175 reaches 185. The right pass reads column x + 6, so
  // 293 ends on column 299 and 294 goes over the edge.
  const std::vector<Case> cases = {
      {"open field", 100, 100, {}, {T, T, T, T}},
      {"floor: 175 reads row 185", 100, 175, {}, {T, T, F, T}},
      {"floor: 174 reads rows 183, 184", 100, 174, {}, {T, T, T, T}},
      // x = -1 is read by the Up, Down and Left passes.
      {"left edge: -1", -1, 100, {}, {F, T, F, F}},
      {"left edge: 0", 0, 100, {}, {T, T, T, T}},
      // y = -1 is read by the Up, Right and Left passes.
      {"ceiling: -1", 100, -1, {}, {F, F, T, F}},
      {"ceiling: 0", 100, 0, {}, {T, T, T, T}},
      {"right edge: 293 reads column 299", 293, 100, {}, {T, T, T, T}},
      {"right edge: 294 reads column 300", 294, 100, {}, {T, F, T, T}},
      {"blue on the top row", 100, 100, {{2, 0, kBlue}}, {F, T, T, T}},
      {"blue in the gap column of the top row", 100, 100, {{5, 0, kBlue}}, {F, T, T, T}},
      {"blue one column further is not read", 100, 100, {{6, 0, kBlue}}, {T, F, T, T}},
      {"blue in the right column, last row", 100, 100, {{6, 8, kBlue}}, {T, F, T, T}},
      {"blue in the column next to the sprite is not read",
       100,
       100,
       {{5, 4, kBlue}},
       {T, T, T, T}},
      {"blue two rows below", 100, 100, {{3, 9, kBlue}}, {T, T, F, T}},
      {"blue three rows below", 100, 100, {{5, 10, kBlue}}, {T, T, F, T}},
      {"blue four rows below is not read", 100, 100, {{3, 11, kBlue}}, {T, T, T, T}},
      {"blue on the left column, row below", 100, 100, {{0, 8, kBlue}}, {T, T, T, F}},
      {"a colour one bit off blue does not block",
       100,
       100,
       {{1, 0, kNearBlue}, {6, 1, kNearBlue}, {1, 9, kNearBlue}, {0, 2, kNearBlue}},
       {T, T, T, T}},
      {"white and wall colour outside the right pass",
       100,
       100,
       {{1, 0, kLightBlue}, {2, 9, kLightBlue}, {0, 3, kLightBlue}, {3, 3, kWhite}},
       {T, T, T, T}},
  };
  for (const Case& c : cases) {
    // A fresh field for each case keeps a flag or a painted pixel from reaching the next one.
    ProbeField f(c.x, c.y, c.dots);
    ProbeSurroundings(f.g);
    EXPECT_EQ(f.Free(), c.expected) << c.name;
    // Neither blue, an edge, nor wall colour outside the right pass counts as wall contact, so the
    // sound record stays empty too.
    EXPECT_EQ(f.s.WallContact, kFalse) << c.name;
    EXPECT_TRUE(f.h.sound.commands.empty()) << c.name;
  }
}

TEST(Probe, FlagsAreRecomputedEveryCall) {
  ProbeField f(100, 175);
  ProbeSurroundings(f.g);
  ASSERT_EQ(f.s.Free[kFreeDown], kFalse);
  // From 150 the lowest row read is 160, well inside, so Down must return to true on the same
  // field. A probe that only cleared flags would leave it false.
  f.s.PlayerY = 150;
  ProbeSurroundings(f.g);
  EXPECT_EQ(f.Free(), (std::array<Flag, 4>{T, T, T, T}));
}

// Tests compare the whole list, so a missing, extra or reordered command fails.
const std::vector<std::string> kWallCue = {"stop ice", "stop ju-", "seek ju- to start",
                                           "play ju- notify"};

TEST(ProbeWall, ContactPlaysTheCueOnceUntilWallContactIsCleared) {
  ProbeField f(100, 150, {{6, 3, kLightBlue}, {6, 4, kLightBlue}, {6, 5, kLightBlue}});
  ProbeSurroundings(f.g);
  EXPECT_EQ(f.s.WallContact, kTrue);
  EXPECT_EQ(f.s.Free[kFreeRight], kFalse);
  EXPECT_EQ(f.Free(), (std::array<Flag, 4>{T, F, T, T}));
  EXPECT_EQ(f.h.sound.commands, kWallCue);  // three wall points, one cue

  // WallContact is still set from the first call. It silences the cue but must not lift the block
  // on the right.
  ProbeSurroundings(f.g);
  EXPECT_EQ(f.s.Free[kFreeRight], kFalse);
  EXPECT_EQ(f.h.sound.commands, kWallCue) << "no second cue while WallContact stands";

  f.s.WallContact = kFalse;  // as the tick clears it
  ProbeSurroundings(f.g);
  // The record is not cleared between calls, so it now holds the first cue and the second, eight
  // commands in all.
  std::vector<std::string> twice = kWallCue;
  twice.insert(twice.end(), kWallCue.begin(), kWallCue.end());
  EXPECT_EQ(f.h.sound.commands, twice);
  EXPECT_EQ(f.s.WallContact, kTrue);
}

TEST(ProbeWall, BlueAboveTheWallEndsThePassBeforeTheWallIsSeen) {
  // The right pass reads its column downwards and stops at the blue in row 2, so the wall colour
  // in row 5 goes unread. Right is false because of the blue alone.
  ProbeField f(100, 150, {{6, 2, kBlue}, {6, 5, kLightBlue}});
  ProbeSurroundings(f.g);
  EXPECT_EQ(f.s.Free[kFreeRight], kFalse);
  EXPECT_EQ(f.s.WallContact, kFalse);
  EXPECT_TRUE(f.h.sound.commands.empty());
}

const std::vector<std::string> kHotCue = {"stop ice", "seek hot to start", "play hot notify"};

TEST(ProbeKairo, KeyColouredPointsInEveryPassPickUpOnce) {
  ProbeField f(100, 150);
  const Color key = f.s.KairoKeyColor;
  // One point lies in each pass: up, right, down and left. The first one read ends the pickup by
  // turning KairoActive false; four pickups would give 48.5 instead of 39.5. The colour comes from
  // the loaded state, so the points are painted after the field is built.
  for (const Dot& d : {Dot{1, 0, key}, Dot{6, 3, key}, Dot{2, 10, key}, Dot{0, 5, key}}) {
    f.g.form.Picture1.surface.SetPixel(100 + d.dx, 150 + d.dy, d.c);
  }
  ProbeSurroundings(f.g);
  EXPECT_EQ(f.s.BodyTemp, 39.5);
  EXPECT_EQ(f.s.KairoActive, kFalse);
  EXPECT_EQ(f.h.sound.commands, kHotCue);
  // A key-coloured point is no obstacle.
  EXPECT_EQ(f.Free(), (std::array<Flag, 4>{T, T, T, T}));
}

TEST(ProbeKairo, APointAfterABlockingPointOfTheSamePassIsNotSeen) {
  struct Case {
    std::string name;
    Dot blocker, key;
  };
  // Only the position of key is used, as its colour is read from the state below. In the down case
  // the key point is one row higher than the blocker but two columns to its right, so a pass going
  // row by row from the top would wrongly pick it up.
  const std::vector<Case> cases = {
      {"up", {1, 0, kBlue}, {3, 0, 0}},
      {"right", {6, 2, kBlue}, {6, 6, 0}},
      {"down", {2, 10, kBlue}, {4, 9, 0}},
      {"left", {0, 1, kBlue}, {0, 7, 0}},
  };
  for (const Case& c : cases) {
    ProbeField f(100, 150, {c.blocker});
    f.g.form.Picture1.surface.SetPixel(100 + c.key.dx, 150 + c.key.dy, f.s.KairoKeyColor);
    ProbeSurroundings(f.g);
    EXPECT_EQ(f.Pickups(), 0) << c.name;
    EXPECT_TRUE(f.h.sound.commands.empty()) << c.name;
  }
}

TEST(ProbeKairo, TheKeyTestComesBeforeTheWallTest) {
  // A key colour equal to the wall's: the point is a hand warmer, not wall contact.
  ProbeField f(100, 150, {{6, 3, kLightBlue}});
  // Testing for the wall first would set WallContact, block the right and play the other cue, so
  // the checks below tell the two orders apart.
  f.s.KairoKeyColor = kLightBlue;
  ProbeSurroundings(f.g);
  EXPECT_EQ(f.Pickups(), 1);
  EXPECT_EQ(f.s.WallContact, kFalse);
  EXPECT_EQ(f.s.Free[kFreeRight], kTrue);
  EXPECT_EQ(f.h.sound.commands, kHotCue);
}

}  // namespace
}  // namespace sorvane
