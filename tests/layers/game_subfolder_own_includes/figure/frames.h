// The other half of the planted game subfolder that the layer check must let pass.
#pragma once

#include "game/game_state.h"
