// Freeze: the cold death, an ice crystal over the figure.
#pragma once

#include "core/game.h"

namespace sorvane {

void Freeze(Game& g);

}  // namespace sorvane
