// The keys of the playfield and the movement step: falls, walking, scrolling and the jump script.
#pragma once

#include <cstdint>

#include "game/game.h"

namespace sorvane {

// KeyDown and KeyUp of Picture1; keys other than space and the two arrows are ignored.
void Picture1KeyDown(Game& g, int key);
void Picture1KeyUp(Game& g, int key);

// The movement step of a frame. Sets scrollShift to +1 when the scene scrolled left (walking
// left), -1 when it scrolled right, and leaves it alone otherwise.
void MovePlayer(Game& g, int16_t& scrollShift);

}  // namespace sorvane
