// Game over, the tries of a game, the best distance, and the hover highlight of the menu.
#pragma once

#include "game/game.h"

namespace sorvane {

void ShowGameOver(Game& g);

// MouseMove over LStart(index) and over the form's own background.
void LStartMouseMove(Game& g, int index);
void FormMouseMove(Game& g);

}  // namespace sorvane
