// The cave exists only as pixels: the probe reads the finished frame around the figure.
#include "game/probe.h"

#include "game/kairo.h"
#include "toolkit/numeric.h"

namespace sorvane {
namespace {

// Shared by the four passes of one probe, so that several key-coloured points pick up once.
struct ProbeContext {
  Game& g;
  const Surface* field = nullptr;
  bool pickedUp = false;
};

bool Blocks(Color c) { return c == kBlue || c == kClrInvalid; }

void TouchKairo(ProbeContext& p) {
  if (!p.pickedUp) {
    PickUpKairo(p.g);
    p.pickedUp = true;
  }
}

// The wall plays its cue once per contact period; the tick clears WallContact.
void TouchWall(Game& g) {
  GameState& s = g.state;
  if (s.WallContact == kFalse) {
    s.WallContact = kTrue;
    SendSound(g, "stop ice");
    SendSound(g, "stop ju-");
    SendSound(g, "seek ju- to start");
    SendSound(g, "play ju- notify");
  }
  s.Free[kFreeRight] = kFalse;
}

// Reads one point: false when it blocks and the pass must end.
bool ReadPoint(ProbeContext& p, int x, int y, bool rightPass) {
  // Read at the moment of the test: a pickup earlier in this probe has already blackened the
  // hand warmer.
  const Color c = GetPixel(p.field, x, y);
  if (Blocks(c)) {
    return false;
  }
  if (c == p.g.state.KairoKeyColor) {
    TouchKairo(p);
  } else if (rightPass && c == kLightBlue) {
    TouchWall(p.g);
  }
  return true;
}

}  // namespace

void ProbeSurroundings(Game& g) {
  GameState& s = g.state;
  const int w = RoundHalfEven(g.form.PLeft(0).width);
  const int h = RoundHalfEven(g.form.PLeft(0).height);
  const int x = s.PlayerX;
  const int y = s.PlayerY;
  ProbeContext p{g, g.form.Picture1.surface.Hdc()};

  for (size_t i = kFreeUp; i <= kFreeLeft; ++i) {
    s.Free[i] = kTrue;
  }

  // The bounds are inclusive: Up and Down span one column past the sprite, Right and Left one
  // row below it.
  for (int i = 0; i <= w; ++i) {
    if (!ReadPoint(p, x + i, y, false)) {
      s.Free[kFreeUp] = kFalse;
      break;
    }
  }
  for (int i = 0; i <= h; ++i) {
    if (!ReadPoint(p, x + 6, y + i, true)) {
      s.Free[kFreeRight] = kFalse;
      break;
    }
  }
  for (int i = 0; i <= w && s.Free[kFreeDown] == kTrue; ++i) {
    for (int j = 0; j <= 1; ++j) {
      if (!ReadPoint(p, x + i, y + 9 + j, false)) {
        s.Free[kFreeDown] = kFalse;
        break;
      }
    }
  }
  for (int i = 0; i <= h; ++i) {
    if (!ReadPoint(p, x, y + i, false)) {
      s.Free[kFreeLeft] = kFalse;
      break;
    }
  }
}

}  // namespace sorvane
