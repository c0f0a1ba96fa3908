// Hand warmers: spawned in the right half of the field, scrolled, expired on the left, picked up.
#pragma once

#include "core/game.h"

namespace sorvane {

void EraseKairo(Game& g);
void UpdateKairo(Game& g);
void PickUpKairo(Game& g);

}  // namespace sorvane
