// The movement step: the jump script, falls and landings, walking, turning and the scroll margins.
#include "game/movement.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "game/draw_player.h"
#include "game/probe.h"
#include "game/run.h"
#include "tests/harness/headless_platform.h"
#include "toolkit/form_event.h"

namespace sorvane {
namespace {

using testing::HeadlessGame;
using testing::KeyDown;
using testing::KeyUp;

struct BlueBox {
  int x1, y1, x2, y2;
};

// A loaded game whose frames do what the run loop does around the figure: erase it, move it,
// draw it, paint the blue obstacles over it (as icicles are), probe. No hazards, no randomness.
struct Stage {
  Stage(int16_t x, int16_t y, std::vector<BlueBox> obstacles = {}) : blue(std::move(obstacles)) {
    h.Load();
    s.PlayerX = x;
    s.PlayerY = y;
    s.Facing = 1;
    PaintAndProbe();
  }

  void PaintAndProbe() {
    DrawPlayer(g, 0);
    for (const BlueBox& b : blue) {
      g.form.Picture1.surface.Box(b.x1, b.y1, b.x2, b.y2, kBlue);
    }
    ProbeSurroundings(g);
  }

  void Frame() {
    DrawPlayer(g, -1);
    scrollShift = 0;
    MovePlayer(g, scrollShift);
    PaintAndProbe();
  }

  void Press(int key) { Picture1KeyDown(g, key); }
  void Release(int key) { Picture1KeyUp(g, key); }

  HeadlessGame h;
  Game& g = h.game;
  GameState& s = g.state;
  std::vector<BlueBox> blue;
  int16_t scrollShift = 0;
};

// AnimFrame rules of the jump script.
constexpr int kToggle = -2;
constexpr int kKeep = -3;

struct ScriptSegment {
  int frames;
  int dy;
  int anim;  // 0, 1, kToggle or kKeep
};

struct Trace {
  std::vector<int> y;
  std::vector<int> anim;
};

Trace Expand(int y, int anim, const std::vector<ScriptSegment>& segments) {
  Trace t;
  for (const ScriptSegment& seg : segments) {
    for (int i = 0; i < seg.frames; ++i) {
      y += seg.dy;
      if (seg.anim == kToggle) {
        anim = 1 - anim;
      } else if (seg.anim != kKeep) {
        anim = seg.anim;
      }
      t.y.push_back(y);
      t.anim.push_back(anim);
    }
  }
  return t;
}

TEST(Jump, FullJumpWithTheKeyHeldAndTheNextJumpInFrame42) {
  Stage st(150, 176);
  st.Press(kVkSpace);
  const Trace expected = Expand(176, 0,
                                {{9, -2, 0},
                                 {1, 0, kKeep},
                                 {9, -1, kToggle},
                                 {1, 0, 0},
                                 {2, 0, kKeep},
                                 {9, +1, kToggle},
                                 {1, 0, kKeep},
                                 {9, +2, 1},
                                 // frame 42: landed, and the held key starts the next jump
                                 {1, -2, 0}});
  Trace seen;
  for (size_t frame = 1; frame <= expected.y.size(); ++frame) {
    st.Frame();
    seen.y.push_back(st.s.PlayerY);
    seen.anim.push_back(st.s.AnimFrame);
  }
  EXPECT_EQ(seen.y, expected.y);
  EXPECT_EQ(seen.anim, expected.anim);
  EXPECT_EQ(seen.y[18], 149);  // top of the rise, frame 19
  EXPECT_EQ(seen.y[30], 158);  // end of the slow sink, frame 31
  EXPECT_EQ(seen.y[40], 176);  // back on the floor, frame 41
  EXPECT_EQ(st.s.JumpPhase, 2);
  EXPECT_EQ(st.s.PlayerX, 150);
}

TEST(Jump, ReleasingSpacePausesOneFrameThenFallsToTheFloorOrOnePixelAbove) {
  struct Case {
    int releaseAfter;  // frames of the jump before the key-up
    int heightAtRelease;
    int restingY;
  };
  const std::vector<Case> cases = {
      {0, 176, 176},   // release while standing: nothing moves
      {1, 174, 176},   // a tapped hop
      {3, 170, 176},   //
      {10, 158, 176},  // in the pause between fast and slow rise
      {11, 157, 175},  // odd height: the probe finds the floor one pixel early
      {13, 155, 175},  //
      {24, 151, 175},  // while sinking from the top
  };
  for (const Case& c : cases) {
    Stage st(150, 176);
    st.Press(kVkSpace);
    for (int i = 0; i < c.releaseAfter; ++i) {
      st.Frame();
    }
    ASSERT_EQ(st.s.PlayerY, c.heightAtRelease) << c.releaseAfter;
    st.Release(kVkSpace);
    EXPECT_EQ(st.s.JumpPhase, 32);

    st.Frame();
    EXPECT_EQ(st.s.PlayerY, c.heightAtRelease) << c.releaseAfter << ": the pause of phase 32";
    for (int i = 0; i < 40; ++i) {
      const int before = st.s.PlayerY;
      st.Frame();
      EXPECT_EQ(st.s.PlayerY, std::min(before + 2, c.restingY)) << c.releaseAfter << " +" << i;
    }
    EXPECT_EQ(st.s.JumpPhase, 0) << c.releaseAfter;
  }
}

TEST(Jump, HeadHitTurnsTheRiseIntoAPauseAndAFall) {
  // A ceiling whose bottom row is 165: the top row of the figure meets it at PlayerY 164.
  Stage st(150, 176, {{140, 150, 165, 165}});
  st.Press(kVkSpace);
  std::vector<int> seen;
  for (int frame = 1; frame <= 13; ++frame) {
    st.Frame();
    seen.push_back(st.s.PlayerY);
  }
  EXPECT_EQ(seen, (std::vector<int>{174, 172, 170, 168, 166, 164,  // rise into the ceiling
                                    164,                           // pause
                                    166, 168, 170, 172, 174, 176}));
}

TEST(Jump, GroundUnderTheFigureCutsARiseAndLandsAFall) {
  struct Case {
    int16_t phase;
    int16_t phaseAfter;  // 33: the pause of phase 32 was taken; 0: landed
  };
  for (const Case c : {Case{2, 33}, Case{9, 33}, Case{19, 33}, Case{20, 0}, Case{25, 0},
                       Case{32, 0}, Case{40, 0}}) {
    // Something solid right under the figure at PlayerY 150, in mid-air.
    Stage st(150, 150, {{140, 159, 170, 162}});
    st.s.JumpPhase = c.phase;
    st.Frame();
    EXPECT_EQ(st.s.JumpPhase, c.phaseAfter) << c.phase;
    EXPECT_EQ(st.s.PlayerY, 150) << c.phase;
  }
}

TEST(Jump, NoJumpStartsInMidAir) {
  Stage st(150, 100);  // nothing below: the probe finds no ground
  st.Press(kVkSpace);
  st.Frame();
  EXPECT_EQ(st.s.PlayerY, 100);  // the fall starts with its pause, not with a rise
  EXPECT_EQ(st.s.JumpPhase, 33);
  st.Frame();
  EXPECT_EQ(st.s.PlayerY, 102);
}

TEST(Walking, OffTheEdgeOfAPlatformPausesOneFrameThenFalls) {
  // The platform's top row is 100, so a figure at PlayerY 90 stands on it; it ends at column 150.
  Stage st(148, 90, {{100, 100, 150, 110}});
  st.Press(kVkRight);
  std::vector<int> xs;
  std::vector<int> ys;
  std::vector<int> anims;
  for (int frame = 1; frame <= 6; ++frame) {
    st.Frame();
    xs.push_back(st.s.PlayerX);
    ys.push_back(st.s.PlayerY);
    anims.push_back(st.s.AnimFrame);
  }
  EXPECT_EQ(xs, (std::vector<int>{149, 150, 151, 152, 153, 154}));
  EXPECT_EQ(ys, (std::vector<int>{90, 90, 90, 90, 92, 94}));
  // Walking animates on the ground only; the fall shows frame 1.
  EXPECT_EQ(anims, (std::vector<int>{1, 0, 1, 1, 1, 1}));
}

TEST(Walking, OneFrameOfEachKeyCombination) {
  struct Case {
    std::string name;
    bool left, right;
    int16_t x, distance, facing, anim;
    std::vector<BlueBox> obstacles;
    int16_t expectX, expectDistance, expectFacing, expectAnim, expectShift;
  };
  const std::vector<Case> cases = {
      {"right, free", false, true, 150, 0, -1, 0, {}, 151, 0, 1, 1, 0},
      {"right, last step before the margin", false, true, 279, 0, 1, 1, {}, 280, 0, 1, 0, 0},
      {"right at the margin scrolls", false, true, 280, 7, 1, 0, {}, 280, 8, 1, 1, -1},
      {"right against blue walks in place",
       false,
       true,
       150,
       0,
       -1,
       0,
       {{156, 150, 160, 184}},
       150,
       0,
       1,
       1,
       0},
      {"left, free", true, false, 150, 9, 1, 1, {}, 149, 9, -1, 0, 0},
      {"left, one before the margin", true, false, 21, 5, 1, 0, {}, 20, 5, -1, 1, 0},
      {"left at the margin scrolls", true, false, 20, 5, -1, 0, {}, 20, 4, -1, 1, 1},
      {"left at the margin with no distance walks", true, false, 20, 0, -1, 0, {}, 19, 0, -1, 1, 0},
      {"left onto the column outside", true, false, 0, 0, -1, 0, {}, -1, 0, -1, 1, 0},
      {"left at the edge is blocked", true, false, -1, 0, -1, 1, {}, -1, 0, -1, 0, 0},
      {"both held", true, true, 150, 3, -1, 1, {}, 150, 3, -1, 0, 0},
      {"none held", false, false, 150, 3, 1, 1, {}, 150, 3, 1, 0, 0},
  };
  for (const Case& c : cases) {
    Stage st(c.x, 176, c.obstacles);
    st.s.Distance = c.distance;
    st.s.Facing = c.facing;
    st.s.AnimFrame = c.anim;
    st.s.KairoX = 100;
    if (c.left) {
      st.Press(kVkLeft);
    }
    if (c.right) {
      st.Press(kVkRight);
    }
    st.Frame();
    EXPECT_EQ(st.s.PlayerX, c.expectX) << c.name;
    EXPECT_EQ(st.s.PlayerY, 176) << c.name;
    EXPECT_EQ(st.s.Distance, c.expectDistance) << c.name;
    EXPECT_EQ(st.s.Facing, c.expectFacing) << c.name;
    EXPECT_EQ(st.s.AnimFrame, c.expectAnim) << c.name;
    EXPECT_EQ(st.scrollShift, c.expectShift) << c.name;
    EXPECT_EQ(st.s.KairoX, 100 + c.expectShift) << c.name;
  }
}

TEST(Walking, RightReachesTheMarginAt280AndThenScrolls) {
  Stage st(150, 176);
  st.Press(kVkRight);
  for (int frame = 1; frame <= 200; ++frame) {
    st.Frame();
    const int walked = std::min(frame, 130);
    ASSERT_EQ(st.s.PlayerX, 150 + walked) << frame;
    ASSERT_EQ(st.s.Distance, frame - walked) << frame;
    ASSERT_EQ(st.scrollShift, frame > 130 ? -1 : 0) << frame;
  }
}

TEST(Walking, LeftScrollsBackAt20UntilDistanceIsZeroThenStopsAtMinusOne) {
  Stage st(150, 176);
  st.s.Distance = 50;
  st.Press(kVkLeft);
  std::vector<int> xs;
  for (int frame = 1; frame <= 260; ++frame) {
    st.Frame();
    ASSERT_GE(st.s.Distance, 0) << frame;
    ASSERT_GE(st.s.PlayerX, -1) << frame;
    xs.push_back(st.s.PlayerX);
    if (frame == 130) {
      EXPECT_EQ(st.s.PlayerX, 20);
      EXPECT_EQ(st.s.Distance, 50);
    }
    if (frame == 180) {
      EXPECT_EQ(st.s.PlayerX, 20);
      EXPECT_EQ(st.s.Distance, 0);
    }
  }
  EXPECT_EQ(xs[200], -1);  // frame 201: 21 steps on from 20
  EXPECT_EQ(xs.back(), -1);
  EXPECT_EQ(st.s.Distance, 0);
  EXPECT_EQ(st.s.Facing, -1);
}

TEST(Keys, SetAndClearTheirFlagsAndIgnoreOtherKeys) {
  struct Case {
    int key;
    int slot;  // 0: no flag of its own
  };
  for (const Case c : {Case{kVkLeft, kKeyLeft}, Case{kVkRight, kKeyRight}, Case{kVkSpace, kKeyJump},
                       Case{0x26, 0}, Case{0x41, 0}, Case{0x0D, 0}}) {
    HeadlessGame h;
    GameState& s = h.game.state;
    s.JumpPhase = 5;
    Picture1KeyDown(h.game, c.key);
    Picture1KeyDown(h.game, c.key);  // key repeat
    for (int slot = kKeyLeft; slot <= kKeyJump; ++slot) {
      EXPECT_EQ(s.Keys[static_cast<size_t>(slot)], slot == c.slot ? kTrue : kFalse) << c.key;
    }
    EXPECT_EQ(s.JumpPhase, 5) << c.key;

    for (int slot = kKeyLeft; slot <= kKeyJump; ++slot) {
      s.Keys[static_cast<size_t>(slot)] = kTrue;
    }
    Picture1KeyUp(h.game, c.key);
    for (int slot = kKeyLeft; slot <= kKeyJump; ++slot) {
      EXPECT_EQ(s.Keys[static_cast<size_t>(slot)], slot == c.slot ? kFalse : kTrue) << c.key;
    }
    // Only the release of space cuts the jump.
    EXPECT_EQ(s.JumpPhase, c.key == kVkSpace ? 32 : 5) << c.key;
  }
}

// The whole loop: the first run's figure falls from the top, then walks and jumps on the floor.
TEST(MovementInTheRunLoop, FallsFromTheTopThenWalksAndJumps) {
  testing::QuietGame q;  // no icicle and no hand warmer ever spawns
  HeadlessGame& h = q.h;
  std::vector<int> ys{0};  // index = frame
  std::vector<int> xs{0};
  h.platform.onRefresh = [&] {
    ys.push_back(h.game.state.PlayerY);
    xs.push_back(h.game.state.PlayerX);
  };
  h.platform.AtFrame(90, KeyDown(kVkRight));
  h.platform.AtFrame(100, KeyUp(kVkRight));
  h.platform.AtFrame(100, KeyDown(kVkSpace));
  h.platform.CloseAtFrame(145);
  ASSERT_TRUE(h.RunUntilExit([&] { LStartMouseDown(h.game, 0); }));
  ASSERT_GE(ys.size(), 143U);

  // Every way is blocked before the first probe; from frame 2 on the figure falls 2 a frame.
  EXPECT_EQ(ys[1], 0);
  EXPECT_EQ(ys[2], 0);
  EXPECT_EQ(ys[3], 2);
  EXPECT_EQ(ys[89], 174);
  EXPECT_EQ(ys[90], 176);
  EXPECT_EQ(xs[90], 150);
  EXPECT_EQ(xs[91], 151);
  EXPECT_EQ(xs[100], 160);
  EXPECT_EQ(xs[101], 160);
  EXPECT_EQ(ys[101], 174);
  EXPECT_EQ(ys[119], 149);
  EXPECT_EQ(ys[141], 176);
  EXPECT_EQ(ys[142], 174);  // the held key jumps again on landing
}

}  // namespace
}  // namespace sorvane
