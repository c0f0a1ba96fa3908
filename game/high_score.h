// The best distance in "sorvane.ini": a fixed header and the lightly scrambled score.
#pragma once

#include <cstdint>
#include <string>

#include "game/game.h"

namespace sorvane {

void SaveHighScore(Game& g, const std::string& text);
int16_t LoadHighScore(Game& g);

}  // namespace sorvane
