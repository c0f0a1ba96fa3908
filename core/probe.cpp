// Placeholder until the gameplay work lands.
#include "core/probe.h"

namespace sorvane {

void ProbeSurroundings(Game& /*g*/) {}

}  // namespace sorvane
