// The keys only record what is held; the movement step turns them and the last probe into motion.
#include "game/movement.h"

#include <cstdlib>

#include "toolkit/form_event.h"

namespace sorvane {
namespace {

// The jump script's thresholds: below kTopPhase the figure rises, kFallPhase starts a fall.
constexpr int16_t kTopPhase = 20;
constexpr int16_t kFallPhase = 32;
// Scrolling starts this close to either side of the playfield.
constexpr int16_t kScrollMargin = 20;

void ToggleAnimFrame(GameState& s) {
  s.AnimFrame = static_cast<int16_t>(std::abs(s.AnimFrame - 1));
}

// A head hit or missing ground starts a fall; ground under a rising figure cuts the rise, under a
// falling one lands it.
void CheckCeilingAndFloor(GameState& s) {
  if (s.Free[kFreeUp] == kFalse && s.JumpPhase < kTopPhase) {
    s.JumpPhase = kFallPhase;
  }
  if (s.Free[kFreeDown] == kTrue) {
    if (s.JumpPhase == 0) {
      s.JumpPhase = kFallPhase;
    }
  } else if (s.JumpPhase >= kTopPhase) {
    s.JumpPhase = 0;
  } else if (s.JumpPhase > 0) {
    s.JumpPhase = kFallPhase;
  }
}

// Walking and scrolling. The figure turns and animates even against a wall; in the air its frame is
// left to the jump script.
void Walk(GameState& s, int16_t& scrollShift) {
  const bool left = s.Keys[kKeyLeft] == kTrue;
  const bool right = s.Keys[kKeyRight] == kTrue;
  if (left && !right) {
    s.Facing = -1;
    if (s.Free[kFreeLeft] == kTrue) {
      if (s.PlayerX <= kScrollMargin && s.Distance != 0) {
        ++s.KairoX;
        scrollShift = 1;
        --s.Distance;
      } else {
        --s.PlayerX;
      }
    }
    if (s.JumpPhase == 0) {
      ToggleAnimFrame(s);
    }
  } else if (right && !left) {
    s.Facing = 1;
    if (s.Free[kFreeRight] == kTrue) {
      if (s.PlayerX < s.FieldW - kScrollMargin) {
        ++s.PlayerX;
      } else {
        --s.KairoX;
        scrollShift = -1;
        ++s.Distance;
      }
    }
    if (s.JumpPhase == 0) {
      ToggleAnimFrame(s);
    }
  } else if (s.JumpPhase == 0) {
    s.AnimFrame = 0;
  }
}

// One step of the fixed jump-and-fall script.
void StepJump(GameState& s) {
  const int16_t phase = s.JumpPhase;
  if (phase == 0) {
    return;
  }
  // Phases 10, 21, 22 and 32 hold the height and the frame.
  if (phase <= 9) {
    s.PlayerY = static_cast<int16_t>(s.PlayerY - 2);
    s.AnimFrame = 0;
  } else if (phase >= 11 && phase < kTopPhase) {
    --s.PlayerY;
    ToggleAnimFrame(s);
  } else if (phase == kTopPhase) {
    s.AnimFrame = 0;
  } else if (phase >= 23 && phase < kFallPhase) {
    ++s.PlayerY;
    ToggleAnimFrame(s);
  } else if (phase > kFallPhase) {
    s.PlayerY = static_cast<int16_t>(s.PlayerY + 2);
    s.AnimFrame = 1;
  }
  s.JumpPhase = static_cast<int16_t>(phase + 1);
}

}  // namespace

void Picture1KeyDown(Game& g, int key) {
  GameState& s = g.state;
  switch (key) {
    case kVkSpace:
      s.Keys[kKeyJump] = kTrue;
      break;
    case kVkLeft:
      s.Keys[kKeyLeft] = kTrue;
      break;
    case kVkRight:
      s.Keys[kKeyRight] = kTrue;
      break;
    default:
      break;
  }
}

void Picture1KeyUp(Game& g, int key) {
  GameState& s = g.state;
  switch (key) {
    case kVkSpace:
      // Releasing space cuts the jump short; on the ground the floor check undoes it next frame.
      s.Keys[kKeyJump] = kFalse;
      s.JumpPhase = kFallPhase;
      break;
    case kVkLeft:
      s.Keys[kKeyLeft] = kFalse;
      break;
    case kVkRight:
      s.Keys[kKeyRight] = kFalse;
      break;
    default:
      break;
  }
}

void MovePlayer(Game& g, int16_t& scrollShift) {
  GameState& s = g.state;
  CheckCeilingAndFloor(s);
  Walk(s, scrollShift);
  if (s.Keys[kKeyJump] == kTrue && s.JumpPhase == 0) {
    s.JumpPhase = 1;
  }
  StepJump(s);
}

}  // namespace sorvane
