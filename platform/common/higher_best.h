// A best kept in one of two places (on Windows: beside the program while its folder is
// writable, else in the user's application data): the higher of the two is the one the game
// reads, so a best kept in the other place meanwhile is never lost.
#pragma once

#include <filesystem>

#include "toolkit/score_store.h"

namespace sorvane {

// When other holds a readable best higher than kept's (or kept has none, being missing), other's
// bytes are copied into kept through store, under its lock. A kept file the game cannot read is
// left for the game to report; other is never changed.
void KeepHigherBest(ScoreStore& store, const std::filesystem::path& kept,
                    const std::filesystem::path& other);

}  // namespace sorvane
