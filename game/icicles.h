// Icicles: grown from the ceiling near the figure, dropped, stuck into the floor and sunk.
#pragma once

#include <cstdint>

#include "game/game.h"

namespace sorvane {

// A LineTo segment on the playfield in the given colour; the end point is left out.
void DrawSegment(Game& g, int16_t x1, int16_t y1, int16_t x2, int16_t y2, Color colour);

// Base and flanks of every active icicle, slot 1 to 70.
void DrawIcicles(Game& g, Color colour);

// The icicle step of a frame: scroll, cull, hit test, phase step, spawns.
void UpdateIcicles(Game& g, int16_t scrollShift);

}  // namespace sorvane
