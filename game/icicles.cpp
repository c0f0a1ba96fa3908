// Icicles: spawn near the figure, grow, fall, sink into the floor, scroll, and freeze on a hit.
#include "game/icicles.h"

#include <cstdlib>

#include "game/cue_commands.h"
#include "game/freeze.h"

namespace sorvane {
namespace {

constexpr int kCullMargin = 50;
constexpr int kSpawnChance = 101;  // one free slot in 101 receives an icicle per frame
constexpr int kSpawnHit = 50;
constexpr int kBelowFloor = 10;  // a falling icicle turns to sinking once its tip is this deep

int16_t ToInt16(int v) { return static_cast<int16_t>(v); }

// The tip (X, Y + Length) lies within one pixel of (PlayerX + 3, PlayerY + 1).
bool TipHitsPlayer(const Icicle& icicle, const GameState& s) {
  return std::abs(icicle.Length + icicle.Y - s.PlayerY - 1) < 2 &&
         std::abs(icicle.X - (s.PlayerX + 3)) < 2;
}

void FinishGrowing(Game& g, Icicle& icicle) {
  // The cue is restarted only once it has finished, so a shower of icicles does not stutter.
  if (!CueIsPlaying(g, "ice")) {
    SendSound(g, "seek ice to start");
    SendSound(g, "play ice notify");
  }
  icicle.Phase = 1;
}

void StepPhase(Game& g, Icicle& icicle) {
  const GameState& s = g.state;
  switch (icicle.Phase) {
    case 0:
      icicle.Length = ToInt16(icicle.Length + Rnd(g, 2, 0));
      if (icicle.Length == icicle.TargetLength) {
        FinishGrowing(g, icicle);
      }
      break;
    case 1:
      icicle.Y = ToInt16(icicle.Y + 2);
      if (icicle.Y >= s.FieldH - icicle.Length + kBelowFloor) {
        icicle.Phase = 2;
      }
      break;
    case 2:
      icicle.Y = ToInt16(icicle.Y + 1);
      if (icicle.Y == s.FieldH) {
        icicle.Active = kFalse;
      }
      break;
    default:
      break;
  }
}

void UpdateActive(Game& g, Icicle& icicle, int16_t scrollShift) {
  const GameState& s = g.state;
  if (scrollShift != 0) {
    icicle.X = ToInt16(icicle.X + scrollShift);
  }
  if (icicle.X > s.FieldW + kCullMargin || icicle.X < -kCullMargin) {
    icicle.Active = kFalse;
    return;
  }
  if (TipHitsPlayer(icicle, s)) {
    Freeze(g);
  }
  StepPhase(g, icicle);
}

void TrySpawn(Game& g, Icicle& icicle) {
  if (!RndIs(g, kSpawnChance, 0, kSpawnHit)) {
    return;
  }
  // The draws come in this order: X, TargetLength, HalfWidth.
  icicle.X = ToInt16(g.state.PlayerX + Rnd(g, 201, 0) - 100);
  icicle.TargetLength = Rnd(g, 56, 15);
  icicle.HalfWidth = Rnd(g, 3, 2);
  icicle.Y = 0;
  icicle.Phase = 0;
  icicle.Length = 0;
  icicle.Active = kTrue;
}

}  // namespace

void DrawSegment(Game& g, int16_t x1, int16_t y1, int16_t x2, int16_t y2, Color colour) {
  Surface& field = g.form.Picture1.surface;
  field.SetForeColor(colour);
  MoveToEx(field.Hdc(), x1, y1);
  LineTo(field.Hdc(), x2, y2);
}

void DrawIcicles(Game& g, Color colour) {
  for (int i = 1; i <= kIcicleSlots; ++i) {
    const Icicle& c = g.state.Icicles[static_cast<size_t>(i)];
    if (c.Active != kTrue) {
      continue;
    }
    const auto left = ToInt16(c.X - c.HalfWidth);
    const auto right = ToInt16(c.X + c.HalfWidth);
    const auto tipY = ToInt16(c.Y + c.Length);
    DrawSegment(g, left, c.Y, right, c.Y, colour);
    DrawSegment(g, left, c.Y, c.X, tipY, colour);
    DrawSegment(g, right, c.Y, c.X, tipY, colour);
  }
}

void UpdateIcicles(Game& g, int16_t scrollShift) {
  // More slots may spawn the deeper the cave: slots 1 to Distance / 100 + 9.
  const int spawnLimit = g.state.Distance / 100 + 10;
  for (int i = 1; i <= kIcicleSlots; ++i) {
    Icicle& icicle = g.state.Icicles[static_cast<size_t>(i)];
    if (icicle.Active == kTrue) {
      UpdateActive(g, icicle, scrollShift);
    } else if (i < spawnLimit) {
      TrySpawn(g, icicle);
    }
  }
}

}  // namespace sorvane
