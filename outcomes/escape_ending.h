// The escape ending: the walk out into the light and the thank-you message.
#pragma once

#include "core/game.h"

namespace sorvane {

void EscapeEnding(Game& g);

}  // namespace sorvane
