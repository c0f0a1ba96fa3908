// The best distance in "sorvane.ini": a fixed header and the lightly scrambled score.
#pragma once

#include <cstdint>
#include <string>

#include "game/game.h"

namespace sorvane {

// Stores text (decimal digits) as the best, unless the file already holds a higher one; then
// state.HighScore takes that one. A failed save shows the save message and keeps the old file.
void SaveHighScore(Game& g, const std::string& text);
// The stored best; a missing file is created holding 0. 0 and the read message when unreadable.
int16_t LoadHighScore(Game& g);

}  // namespace sorvane
