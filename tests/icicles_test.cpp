// Icicles: their life from ceiling to floor, the cull, the hit box, the spawn slots, the ice cue.
#include "game/icicles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/harness/headless_platform.h"

namespace sorvane {
namespace {

using testing::HeadlessGame;
using testing::StartUpThenScript;

// R = 0.9 spawns nothing (IntFloor(0.9 * 101) = 90, not 50) and makes a growing icicle grow by
// one pixel.
constexpr float kNoSpawn = 0.9F;
// IntFloor(R * 101) = 50: every free slot inside the limit spawns.
constexpr float kAlwaysSpawn = 50.5F / 101.0F;

// A loaded game with the figure standing on the floor at the left, away from every test icicle.
struct IcicleField {
  // The last value of the list answers all further draws, so a single value holds for a whole
  // test.
  explicit IcicleField(std::vector<float> draws = {kNoSpawn}) : random(std::move(draws)) {
    h.Load();
    // Called after Load, so the scripted values and the count from Draws() belong to the code
    // under test alone.
    random.StartUpDone();
    g.state.PlayerX = 10;
    g.state.PlayerY = 176;
    g.state.TriesLeft = 2;
  }
  // Slots are counted from 1 to kIcicleSlots, as in ActiveCount, with no offset taken off the
  // index.
  Icicle& Slot(int i) { return g.state.Icicles[static_cast<size_t>(i)]; }
  int ActiveCount() {
    int n = 0;
    for (int i = 1; i <= kIcicleSlots; ++i) {
      n += Slot(i).Active == kTrue ? 1 : 0;
    }
    return n;
  }
  bool Frozen() const { return g.state.RunOver == kTrue; }

  // The order of these members matters: h is built on random and g refers into h, so random must
  // come first and g last.
  StartUpThenScript random;
  HeadlessGame h{random};
  Game& g = h.game;
};

// HalfWidth is fixed at 3 and the slot is active, so a test that needs a free slot must clear
// Active afterwards.
Icicle MakeIcicle(int16_t x, int16_t y, int16_t length, int16_t target, int16_t phase) {
  return Icicle{x, y, length, target, phase, 3, kTrue};
}

TEST(IcicleLife, FallsSinksAndIsFreedExactlyAtTheFloor) {
  struct Case {
    int16_t length;
    int16_t sinkFromY;  // Y at which the falling step switches to sinking
    int framesSinking;  // frames from that switch until the slot is freed
  };
  // Falling ends at the first even Y whose tip, Y + length, lies past 194. For length 15 that is
  // 180 + 15 = 195; for length 70, 124 + 70 = 194 is not enough and 126 + 70 = 196 is. Sinking
  // ends at Y 185 whatever the length, hence 185 - 180 = 5 and 185 - 126 = 59 frames.
  for (const Case c : {Case{15, 180, 5}, Case{70, 126, 59}}) {
    IcicleField f;
    // One pixel short of full length: the next frame finishes growing.
    f.Slot(1) = MakeIcicle(200, 0, static_cast<int16_t>(c.length - 1), c.length, 0);

    UpdateIcicles(f.g, 0);
    ASSERT_EQ(f.Slot(1).Length, c.length);
    ASSERT_EQ(f.Slot(1).Phase, 1);
    // The frame that completes the growth only changes the phase; the first fall of 2 comes with
    // the next update.
    ASSERT_EQ(f.Slot(1).Y, 0);

    std::vector<int16_t> fallingYs;
    // The frame that switches to sinking still falls by 2, so its Y is recorded as the last entry
    // and can be compared with sinkFromY.
    while (f.Slot(1).Phase == 1) {
      UpdateIcicles(f.g, 0);
      fallingYs.push_back(f.Slot(1).Y);
    }
    EXPECT_EQ(fallingYs.back(), c.sinkFromY) << "length " << c.length;
    for (size_t k = 0; k < fallingYs.size(); ++k) {
      EXPECT_EQ(fallingYs[k], static_cast<int16_t>(2 * (k + 1))) << "falls 2 a frame";
    }

    int frames = 0;
    int16_t lastY = f.Slot(1).Y;
    // The freeing frame also moves the icicle, so it is counted and its Y of 185 is seen. The
    // limit of 200 frames ends the test if the slot is never freed.
    while (f.Slot(1).Active == kTrue) {
      UpdateIcicles(f.g, 0);
      ++frames;
      EXPECT_EQ(f.Slot(1).Y, lastY + 1) << "sinks 1 a frame";
      lastY = f.Slot(1).Y;
      ASSERT_LE(frames, 200);
    }
    EXPECT_EQ(lastY, 185) << "length " << c.length;
    EXPECT_EQ(frames, c.framesSinking) << "length " << c.length;
    EXPECT_FALSE(f.Frozen());
  }
}

TEST(IcicleLife, GrowthByZeroOrOneStopsExactlyAtTheTarget) {
  // Each frame draws once for slot 1's growth and once for each free slot 2 to 9; frames
  // alternate between R = 0.2 (grows by 0) and R = 0.7 (grows by 1), neither of which spawns.
  std::vector<float> draws;
  for (int frame = 0; frame < 60; ++frame) {
    // IntFloor(0.2 * 101) = 20 and IntFloor(0.7 * 101) = 70 both miss the spawning value 50. Nine
    // draws a frame keep each frame on one value.
    draws.insert(draws.end(), 9, frame % 2 == 0 ? 0.2F : 0.7F);
  }
  IcicleField f(draws);
  f.Slot(1) = MakeIcicle(200, 0, 0, 15, 0);
  int frames = 0;
  while (f.Slot(1).Phase == 0) {
    UpdateIcicles(f.g, 0);
    ++frames;
    // Only every second frame adds a pixel: frames 1, 2 and 3 leave lengths 0, 1 and 1, and frame
    // 30 reaches 15.
    EXPECT_EQ(f.Slot(1).Length, frames / 2);
    ASSERT_LE(frames, 60);
  }
  EXPECT_EQ(f.Slot(1).Length, 15);
  EXPECT_EQ(frames, 30);
  // A stray icicle would take draws of its own and upset the alternation that the length checks
  // rely on.
  EXPECT_EQ(f.ActiveCount(), 1);
}

TEST(IcicleCull, FreesOutsideFiftyPixelsAfterTheShiftBeforeAnyHitTest) {
  struct Case {
    int16_t x;
    int16_t shift;
    bool staysActive;
  };
  // The bounds -50 and 350 themselves survive; -51 and 351 are freed. The shifted X decides: -51
  // with shift 1 ends at -50 and lives, while -50 with shift -1 ends at -51 and goes.
  const std::vector<Case> cases = {
      {-49, -1, true}, {-50, -1, false}, {-51, 1, true},  {-50, 0, true},
      {349, 1, true},  {350, 1, false},  {351, -1, true}, {350, 0, true},
  };
  for (const Case c : cases) {
    IcicleField f;
    // The figure sits right under the tip, so a hit test on a culled icicle would freeze it.
    const int shiftedX = c.x + c.shift;
    f.g.state.PlayerX = static_cast<int16_t>(shiftedX - 3);
    f.g.state.PlayerY = 100;
    // The tip is at Y 80 + 21 = 101, which is +3,+1 from the figure and so the middle of the hit
    // area. Phase 2 sinks by one, from 80 to 81, if the icicle survives.
    f.Slot(5) = MakeIcicle(c.x, 80, 21, 30, 2);

    UpdateIcicles(f.g, c.shift);
    EXPECT_EQ(f.Slot(5).Active == kTrue, c.staysActive) << c.x << " shift " << c.shift;
    EXPECT_EQ(f.Slot(5).X, shiftedX) << "the shift applies before the cull";
    EXPECT_EQ(f.Frozen(), c.staysActive) << c.x << " shift " << c.shift;
    EXPECT_EQ(f.Slot(5).Y, c.staysActive ? 81 : 80) << "a culled icicle takes no phase step";
  }
}

TEST(IcicleHit, TipWithinOnePixelOfTheHeadCentreFreezes) {
  struct Case {
    int dx;  // tip relative to (PlayerX, PlayerY)
    int dy;
    bool hits;
  };
  // The hit area is the 3 by 3 square from +2,+0 to +4,+2 around +3,+1; the misses lie just
  // outside it.
  const std::vector<Case> cases = {
      {2, 2, true},  {4, 0, true},  {3, 1, true},  {2, 0, true},   {4, 2, true},
      {5, 1, false}, {3, 3, false}, {1, 1, false}, {3, -1, false}, {5, 3, false},
  };
  for (const Case c : cases) {
    // The tip is tested before the phase step, so the phase must not change the result. At +3,-1 a
    // falling icicle ends the frame at +3,+1, inside the area, and still counts as a miss.
    for (int16_t phase = 0; phase <= 2; ++phase) {
      IcicleField f;
      f.g.state.PlayerX = 100;
      f.g.state.PlayerY = 120;
      const int16_t length = 40;
      // Y is worked back from the wanted tip, since the tip lies at Y + Length. The target of 60
      // keeps a growing icicle in phase 0.
      f.Slot(3) = MakeIcicle(static_cast<int16_t>(100 + c.dx),
                             static_cast<int16_t>(120 + c.dy - length), length, 60, phase);
      UpdateIcicles(f.g, 0);
      EXPECT_EQ(f.Frozen(), c.hits) << "tip at +" << c.dx << ",+" << c.dy << " phase " << phase;
      // The caption is a second sign of the freeze, and a miss must not produce it.
      EXPECT_EQ(f.g.form.Label1(0).caption == "体温 : -10.0 C", c.hits);
    }
  }
}

TEST(IcicleHit, TheFrameGoesOnAfterAHit) {
  IcicleField f;
  f.g.state.PlayerX = 100;
  f.g.state.PlayerY = 120;
  f.Slot(1) = MakeIcicle(103, 81, 40, 60, 1);  // tip at (103, 121): a hit
  f.Slot(2) = MakeIcicle(250, 10, 20, 30, 1);
  // The shift brings the first tip to (102, 121), which is +2,+1 from the figure and still a hit.
  UpdateIcicles(f.g, -1);
  EXPECT_TRUE(f.Frozen());
  EXPECT_EQ(f.Slot(1).Y, 83) << "the hit icicle still takes its phase step";
  EXPECT_EQ(f.Slot(2).X, 249) << "later slots are still visited";
  EXPECT_EQ(f.Slot(2).Y, 12);
}

TEST(IcicleSpawn, SlotsBelowTheLimitOfTheDistanceReceiveIcicles) {
  struct Case {
    int16_t distance;
    int highestSlot;
  };
  // The highest slot is 9 + distance / 100 in whole numbers: 5899 gives 9 + 58 = 67 and 5900 gives
  // 68. The pairs straddle the steps.
  const std::vector<Case> cases = {
      {0, 9},     {99, 9},    {100, 10},  {199, 10},  {200, 11},
      {5899, 67}, {5900, 68}, {5999, 68}, {6000, 69},
  };
  for (const Case c : cases) {
    IcicleField f({kAlwaysSpawn});
    f.g.state.Distance = c.distance;
    UpdateIcicles(f.g, 0);
    for (int i = 1; i <= kIcicleSlots; ++i) {
      EXPECT_EQ(f.Slot(i).Active == kTrue, i <= c.highestSlot)
          << "slot " << i << " at " << c.distance << " m";
    }
  }
}

TEST(IcicleSpawn, SlotSeventyNeverReceivesAnIcicle) {
  // This draw fills every free slot that is tried, so slot 70 staying empty cannot be put down to
  // chance.
  IcicleField f({kAlwaysSpawn});
  f.g.state.Distance = 6000;
  for (int frame = 0; frame < 300; ++frame) {
    UpdateIcicles(f.g, 0);
    ASSERT_EQ(f.Slot(70).Active, kFalse) << "frame " << frame;
  }
  // Without this check the test would also pass if nothing spawned at all.
  EXPECT_GT(f.ActiveCount(), 0);
}

TEST(IcicleSpawn, DrawsPositionLengthAndWidthInThisOrder) {
  // Spawn; X = IntFloor(0.75 * 201) - 100 = 50; TargetLength = IntFloor(0.5 * 56 + 15) = 43;
  // HalfWidth = IntFloor(0.9 * 3 + 2) = 4; then no spawn for slots 2 to 9.
  IcicleField f({kAlwaysSpawn, 0.75F, 0.5F, 0.9F, kNoSpawn});
  // The drawn offset is added to PlayerX: 120 + 50 = 170.
  f.g.state.PlayerX = 120;
  // Leftover values in the free slot show that a spawn overwrites position, lengths, width and
  // phase.
  f.Slot(1) = MakeIcicle(7, 9, 11, 13, 2);
  f.Slot(1).Active = kFalse;

  UpdateIcicles(f.g, 0);
  const Icicle& c = f.Slot(1);
  EXPECT_EQ(c.Active, kTrue);
  EXPECT_EQ(c.X, 170);
  EXPECT_EQ(c.TargetLength, 43);
  EXPECT_EQ(c.HalfWidth, 4);
  EXPECT_EQ(c.Y, 0);
  EXPECT_EQ(c.Length, 0) << "a new icicle is first updated in the next frame";
  EXPECT_EQ(c.Phase, 0);
  EXPECT_EQ(f.ActiveCount(), 1);
  // Four draws make the icicle and one goes to each of slots 2 to 9. A growth step in the same
  // frame would have cost one more.
  EXPECT_EQ(f.random.Draws(), 4 + 8);
}

TEST(IcicleSpawn, IcicleAboveTheLimitLivesOnAndFreedSlotWaitsAFrame) {
  IcicleField f({kAlwaysSpawn});
  f.g.state.Distance = 0;
  // Slot 40 is far above the limit of 9 for distance 0. The limit governs spawning only, so the
  // icicle keeps falling, from 50 to 52.
  f.Slot(40) = MakeIcicle(200, 50, 20, 20, 1);
  f.Slot(2) = MakeIcicle(360, 50, 20, 20, 1);  // culled this frame
  UpdateIcicles(f.g, 0);
  EXPECT_EQ(f.Slot(40).Active, kTrue);
  EXPECT_EQ(f.Slot(40).Y, 52);
  EXPECT_EQ(f.Slot(2).Active, kFalse) << "not refilled in the frame that freed it";
  // The slot is free at the start of this update, so it can now take a new icicle.
  UpdateIcicles(f.g, 0);
  EXPECT_EQ(f.Slot(2).Active, kTrue);
}

TEST(IcicleCue, FullLengthStartsTheIceCueUnlessItIsPlaying) {
  struct Case {
    std::string reply;
    bool started;
  };
  // Only the first seven letters count, in either case: "playing!" still means playing, whereas
  // "play" is too short.
  const std::vector<Case> cases = {
      {"playing", false}, {"PLAYING", false}, {"Playing", false}, {"playing!", false},
      {"", true},         {"stopped", true},  {"paused", true},   {"play", true},
  };
  const std::vector<std::string> query = {"status ice mode"};
  // The cue is rewound before it is played, because play alone goes on from the current position.
  const std::vector<std::string> restart = {"status ice mode", "seek ice to start",
                                            "play ice notify"};
  for (const Case& c : cases) {
    IcicleField f;
    f.h.sound.statusReply = c.reply;
    // Drops whatever loading sent, so that the list holds this update's commands only.
    f.h.sound.commands.clear();
    // One pixel short of its target, so the default draw of 0.9 completes the growth in this
    // frame.
    f.Slot(1) = MakeIcicle(200, 0, 29, 30, 0);
    UpdateIcicles(f.g, 0);
    EXPECT_EQ(f.h.sound.commands, c.started ? restart : query) << "reply '" << c.reply << "'";
    EXPECT_EQ(f.Slot(1).Phase, 1) << "reply '" << c.reply << "'";
  }
}

TEST(IcicleCue, NoQueryWhileStillShort) {
  IcicleField f;
  f.h.sound.commands.clear();
  // The length goes from 10 to 11 at most, well short of 30.
  f.Slot(1) = MakeIcicle(200, 0, 10, 30, 0);
  UpdateIcicles(f.g, 0);
  EXPECT_TRUE(f.h.sound.commands.empty());
  EXPECT_EQ(f.Slot(1).Phase, 0);
}

TEST(IcicleDrawing, BaseAndFlanksInTheColourWithoutTheTipAndErasedInBlack) {
  IcicleField f;
  Surface& field = f.g.form.Picture1.surface;
  f.Slot(4) = Icicle{20, 10, 6, 30, 0, 3, kTrue};
  f.Slot(5) = Icicle{80, 10, 6, 30, 0, 3, kFalse};

  // With X 20, half width 3 and length 6, the base runs from 17 to 23 on row 10 and the flanks
  // meet at (20, 16).
  DrawIcicles(f.g, kBlue);
  for (int x = 17; x <= 23; ++x) {
    EXPECT_EQ(field.GetPixel(x, 10), kBlue) << "base at x " << x;
  }
  EXPECT_EQ(field.GetPixel(16, 10), kBlack);
  EXPECT_EQ(field.GetPixel(24, 10), kBlack);
  EXPECT_EQ(field.GetPixel(20, 16), kBlack) << "the tip pixel is never painted";
  for (int y = 11; y <= 15; ++y) {
    int painted = 0;
    for (int x = 0; x < field.Width(); ++x) {
      painted += field.GetPixel(x, y) == kBlue ? 1 : 0;
      if (field.GetPixel(x, y) == kBlue) {
        EXPECT_TRUE(x >= 17 && x <= 23) << x << "," << y;
      }
    }
    // One pixel of each flank per row; just above the tip the flanks may meet.
    if (y < 15) {
      EXPECT_EQ(painted, 2) << "row " << y;
    } else {
      // On row 15 the flanks lie near 19.5 and 20.5, so rounding may put both on column 20.
      EXPECT_GE(painted, 1) << "row " << y;
    }
  }
  // Slot 5 would have its base at 77 to 83, inside this range.
  for (int x = 60; x <= 100; ++x) {
    EXPECT_EQ(field.GetPixel(x, 10), kBlack) << "an inactive slot is not drawn";
  }

  // Erasing must retrace exactly the painted pixels, so the whole surface is checked for
  // leftovers.
  DrawIcicles(f.g, kBlack);
  for (const Color c : field.Pixels()) {
    ASSERT_EQ(c, kBlack);
  }
}

TEST(IcicleDrawing, SegmentSetsThePenColourAndLeavesOutItsEnd) {
  IcicleField f;
  Surface& field = f.g.form.Picture1.surface;
  // Rows 1 to 14 are painted and row 15, the end point, is not. The pen colour stays set
  // afterwards.
  DrawSegment(f.g, 5, 1, 5, 15, kRed);
  EXPECT_EQ(field.ForeColor(), kRed);
  for (int y = 0; y <= 16; ++y) {
    EXPECT_EQ(field.GetPixel(5, y), y >= 1 && y <= 14 ? kRed : kBlack) << y;
  }
}

}  // namespace
}  // namespace sorvane
