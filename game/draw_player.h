// DrawPlayer: ORs the figure into the playfield (mode 0) or blackens its rectangle (mode -1).
#pragma once

#include <cstdint>

#include "game/game.h"

namespace sorvane {

void DrawPlayer(Game& g, int16_t mode);

}  // namespace sorvane
