// Explode: the heat death, red flashes (or one fade) around the figure and a ring that bursts
// and fades.
#include "game/explode.h"

#include "game/draw_player.h"
#include "game/events.h"
#include "game/game_over.h"

namespace sorvane {
namespace {

constexpr int kFlashMs = 50;
constexpr int kRingMs = 50;
constexpr int kLastFlash = 8;
constexpr int kLastBrightRing = 18;
constexpr int kLastRing = 23;

// The field's colour at flash k: red and black by turns, or, with reduced flashing, one fade
// from red to the same closing black, so the whole field changes colour sharply only once.
Color FlashColour(const Game& g, int k) {
  if (!g.options.reducedFlashing) {
    return k % 2 == 1 ? kRed : kBlack;
  }
  return Rgb(static_cast<uint32_t>(255 * (kLastFlash - k) / (kLastFlash - 1)), 0, 0);
}

void Flashes(Game& g) {
  Surface& field = g.form.Picture1.surface;
  for (int k = 1;; ++k) {
    // Each flash clears the whole field, cave and hazards included.
    field.SetBackColor(FlashColour(g, k));
    if (k == kLastFlash) {
      return;
    }
    DrawPlayer(g, 0);
    Sleep(g, kFlashMs);
    DoEvents(g);
  }
}

// Each step's black circle wipes the innermost ring of the step before, so the band moves out.
void Rings(Game& g) {
  const GameState& s = g.state;
  const double cx = s.PlayerX + s.CharW / 2.0;
  const double cy = s.PlayerY + s.CharH / 2.0;
  Surface& field = g.form.Picture1.surface;
  for (int k = 1; k <= kLastRing; ++k) {
    field.Circle(cx, cy, k - 1, kBlack);
    if (k <= kLastBrightRing) {
      field.Circle(cx, cy, k, kRed);
      field.Circle(cx, cy, k + 2, kRed);
    } else {
      field.Circle(cx, cy, k, Rgb(static_cast<uint32_t>(255 - 15 * (k - 9)), 0, 0));
    }
    DoEvents(g);
    Sleep(g, kRingMs);
  }
}

}  // namespace

void Explode(Game& g) {
  DoEvents(g);
  Sleep(g, 500);
  Flashes(g);
  DrawPlayer(g, 0);
  DoEvents(g);
  Sleep(g, 300);
  DrawPlayer(g, -1);
  SendSound(g, "seek bomb to start");
  SendSound(g, "play bomb notify");
  Rings(g);
  // RunOver stays as it is: TemperatureTick tells the loop to leave at once.
  ShowGameOver(g);
}

}  // namespace sorvane
