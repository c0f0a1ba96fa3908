// The escape ending: the walk out into the light and the thank-you message.
#pragma once

#include "game/game.h"

namespace sorvane {

void EscapeEnding(Game& g);

}  // namespace sorvane
