// Placeholder until the gameplay work lands.
#include "outcomes/explode.h"

namespace sorvane {

void Explode(Game& /*g*/) {}

}  // namespace sorvane
