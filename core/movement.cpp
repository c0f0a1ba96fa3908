// Placeholder until the gameplay work lands.
#include "core/movement.h"

namespace sorvane {

void Picture1KeyDown(Game& /*g*/, int /*key*/) {}
void Picture1KeyUp(Game& /*g*/, int /*key*/) {}
void MovePlayer(Game& /*g*/, int16_t& /*scrollShift*/) {}

}  // namespace sorvane
