// The figure has no layer of its own: it is blitted into the playfield and blackened again.
#include "game/draw_player.h"

#include "toolkit/numeric.h"

namespace sorvane {

void DrawPlayer(Game& g, int16_t mode) {
  const GameState& s = g.state;
  const auto frame = static_cast<size_t>(s.AnimFrame);
  const PictureBox* source = nullptr;
  RasterOp op = RasterOp::kSrcPaint;
  if (mode == -1) {
    // The erase takes its size from the left-facing frame whatever the facing.
    source = &g.form.PLeft(frame);
    op = RasterOp::kBlackness;
  } else if (mode == 0 && s.Facing == -1) {
    source = &g.form.PLeft(frame);
  } else if (mode == 0 && s.Facing == 1) {
    source = &g.form.PRight(frame);
  } else {
    return;
  }
  const int w = RoundHalfEven(source->width);
  const int h = RoundHalfEven(source->height);
  BitBlt(g.form.Picture1.surface.Hdc(), s.PlayerX, s.PlayerY, w, h, source->surface.Hdc(), 0, 0,
         op);
}

}  // namespace sorvane
