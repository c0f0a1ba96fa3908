// Placeholder until the gameplay work lands.
#include "outcomes/freeze.h"

namespace sorvane {

void Freeze(Game& /*g*/) {}

}  // namespace sorvane
