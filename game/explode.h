// Explode: the heat death, red flashes and bursting rings.
#pragma once

#include "game/game.h"

namespace sorvane {

void Explode(Game& g);

}  // namespace sorvane
