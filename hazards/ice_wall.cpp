// Placeholder until the gameplay work lands.
#include "hazards/ice_wall.h"

namespace sorvane {

void DrawWall(Game& /*g*/, Color /*colour*/) {}
void MeltWall(Game& /*g*/) {}
void ShowWallHint(Game& /*g*/) {}

}  // namespace sorvane
