// Placeholder until the gameplay work lands.
#include "hazards/kairo.h"

namespace sorvane {

void EraseKairo(Game& /*g*/) {}
void UpdateKairo(Game& /*g*/) {}
void PickUpKairo(Game& /*g*/) {}

}  // namespace sorvane
