// ProbeSurroundings: reads back the finished frame around the figure and sets the Free flags.
#pragma once

#include "game/game.h"

namespace sorvane {

void ProbeSurroundings(Game& g);

}  // namespace sorvane
