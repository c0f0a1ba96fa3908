// Placeholder until the gameplay work lands.
#include "outcomes/game_over.h"

namespace sorvane {

void ShowGameOver(Game& /*g*/) {}
void LStartMouseMove(Game& /*g*/, int /*index*/) {}
void FormMouseMove(Game& /*g*/) {}

}  // namespace sorvane
