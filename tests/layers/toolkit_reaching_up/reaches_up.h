// A toolkit header that reaches up into the game: the layer check must refuse it.
#pragma once

#include "game/game.h"
