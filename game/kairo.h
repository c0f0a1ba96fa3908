// Hand warmers: spawned in the right half of the field, scrolled, expired on the left, picked up.
// Kairo is the Japanese word for a hand warmer: the code says kairo, prose says hand warmer.
#pragma once

#include "game/game.h"

namespace sorvane {

void EraseKairo(Game& g);
void UpdateKairo(Game& g);
void PickUpKairo(Game& g);

}  // namespace sorvane
