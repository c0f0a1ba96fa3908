// The progress bar under the playfield: a blue outline and one marker column at Distance / 20.
#pragma once

#include "game/game.h"

namespace sorvane {

void DrawProgressFrame(Game& g);
void EraseProgressMarker(Game& g);
void DrawProgressMarker(Game& g);

}  // namespace sorvane
