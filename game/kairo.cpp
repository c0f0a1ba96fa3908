// Hand warmers: at most one, spawned in the right half, scrolled with the cave, picked up by touch.
#include "game/kairo.h"

namespace sorvane {
namespace {

constexpr int16_t kSpawnLeft = 150;
constexpr int16_t kSpawnTop = 125;
constexpr double kWarmth = 3.0;

}  // namespace

void EraseKairo(Game& g) {
  const GameState& s = g.state;
  BitBlt(g.form.Picture1.surface.Hdc(), s.KairoX, s.KairoY, s.KairoW, s.KairoH, nullptr, 0, 0,
         RasterOp::kBlackness);
}

void UpdateKairo(Game& g) {
  GameState& s = g.state;
  if (s.KairoActive == kFalse && RndIs(g, 71, 1, 1)) {
    // Wholly inside the playfield: x from 150 to FieldW - KairoW.
    s.KairoX = Rnd(g, s.FieldW - s.KairoW - kSpawnLeft + 1, kSpawnLeft);
    s.KairoY = Rnd(g, 6, kSpawnTop);
    s.KairoActive = kTrue;
  }
  // Tested also while none is active; only the left side expires, so one scrolled out to the
  // right comes back.
  if (s.KairoX < -s.KairoW) {
    s.KairoActive = kFalse;
  }
  if (s.KairoActive == kTrue) {
    // OR-blitted: the image's black leaves the playfield alone.
    BitBlt(g.form.Picture1.surface.Hdc(), s.KairoX, s.KairoY, s.KairoW, s.KairoH,
           g.form.PKairo.surface.Hdc(), 0, 0, RasterOp::kSrcPaint);
  }
}

void PickUpKairo(Game& g) {
  GameState& s = g.state;
  // Blackened at once, so later points of the same probe no longer see it.
  EraseKairo(g);
  // Overheating is left to the next tick.
  s.BodyTemp += kWarmth;
  s.KairoActive = kFalse;
  SendSound(g, "stop ice");
  SendSound(g, "seek hot to start");
  SendSound(g, "play hot notify");
}

}  // namespace sorvane
