// The progress bar: a blue outline of the bar's edge pixels and one marker column at Distance / 20.
#include "game/progress_bar.h"

namespace sorvane {
namespace {

constexpr int kMetresPerColumn = 20;

int MarkerColumn(const Game& g) { return g.state.Distance / kMetresPerColumn; }

// Rows 1 to H - 2: the line leaves out its end point, so the outline's top and bottom stay.
void DrawMarkerColumn(Surface& bar, int x, Color colour) {
  bar.Line(x, 1, x, bar.Height() - 1, colour);
}

}  // namespace

void DrawProgressFrame(Game& g) {
  Surface& bar = g.form.Picture2.surface;
  const int w = bar.Width();
  const int h = bar.Height();
  bar.Line(0, 0, 0, h, kBlue);
  bar.Line(0, 0, w, 0, kBlue);
  bar.Line(0, h - 1, w, h - 1, kBlue);
  bar.Line(w - 1, 0, w - 1, h - 1, kBlue);
}

void EraseProgressMarker(Game& g) {
  Surface& bar = g.form.Picture2.surface;
  const int x = MarkerColumn(g);
  // The first and last columns are the outline itself.
  if (x != 0 && x != bar.Width() - 1) {
    DrawMarkerColumn(bar, x, kBlack);
  }
}

void DrawProgressMarker(Game& g) {
  DrawMarkerColumn(g.form.Picture2.surface, MarkerColumn(g), kBlue);
}

}  // namespace sorvane
