// Body temperature: the tick, the status labels, the label colour bands and the one-decimal text.
#pragma once

#include <string>

#include "game/game.h"

namespace sorvane {

// The colour of the temperature label for the current BodyTemp.
Color TempColor(const Game& g);

// One decimal, cut and never rounded: 36.15 -> "36.1", 45 -> "45.0", -4.8 -> "-4.8".
std::string FormatTemp(double t);

void UpdateStatusLabels(Game& g);

// The step of every 50th frame. True means the loop must be left at once (after an explosion).
bool TemperatureTick(Game& g);

}  // namespace sorvane
