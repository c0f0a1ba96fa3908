// Explode: the heat death, red flashes and bursting rings.
#pragma once

#include "core/game.h"

namespace sorvane {

void Explode(Game& g);

}  // namespace sorvane
