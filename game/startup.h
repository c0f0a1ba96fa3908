// Start-up (the window's Load) and shutdown (its Unload).
#pragma once

#include "game/game.h"

namespace sorvane {

extern const char* const kVersion;

void FormLoad(Game& g);
void FormUnload(Game& g);

}  // namespace sorvane
