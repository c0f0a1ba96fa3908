// Body temperature: the tick, the status labels and the label colour bands.
#pragma once

#include "game/game.h"

namespace sorvane {

// The colour of the temperature label for the current BodyTemp.
Color TempColor(const Game& g);

void UpdateStatusLabels(Game& g);

// The step of every 50th frame. True means the loop must be left at once (after an explosion).
bool TemperatureTick(Game& g);

}  // namespace sorvane
