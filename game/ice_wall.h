// The ice wall at the exit: drawn from Distance, melted by contact, announced by a hint.
#pragma once

#include "game/game.h"

namespace sorvane {

void DrawWall(Game& g, Color colour);
void MeltWall(Game& g);
void ShowWallHint(Game& g);

}  // namespace sorvane
