// Freeze: the cold death, an ice crystal over the figure.
#pragma once

#include "game/game.h"

namespace sorvane {

void Freeze(Game& g);

}  // namespace sorvane
