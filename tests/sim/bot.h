// The bot: a player that looks ahead. It copies the game into a sandbox, tries short sequences of
// keys there frame by frame with the game's own procedures and draws, and plays the best.
#pragma once

#include <cstdint>
#include <memory>

#include "tests/sim/players.h"

namespace sorvane::sim {

enum class BotGoal {
  kEscape,   // get to the exit alive: walk right, dodge icicles, take hand warmers while they help
  kExplode,  // take hand warmers as fast as possible until the figure overheats
};

struct BotOptions {
  BotGoal goal = BotGoal::kEscape;
  int beam = 10;   // sequences kept at each depth
  int depth = 10;  // steps looked ahead
  int step = 4;    // frames one choice of keys is held
};

// The sandbox needs the game's own seeded source (Hook::gameRandom); with scripted draws the bot
// just walks right.
std::unique_ptr<Player> MakeBot(const BotOptions& options);

}  // namespace sorvane::sim
