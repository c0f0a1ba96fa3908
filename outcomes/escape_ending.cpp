// Placeholder until the gameplay work lands.
#include "outcomes/escape_ending.h"

namespace sorvane {

void EscapeEnding(Game& /*g*/) {}

}  // namespace sorvane
