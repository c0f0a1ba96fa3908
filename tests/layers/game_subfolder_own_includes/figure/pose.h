// A game header one folder down that includes only its own layer and the toolkit, in quotes and
// in angle brackets: the layer check must let it pass.
#pragma once

#include <game/game.h>

#include <vector>

#include "game/figure/frames.h"
#include "toolkit/color.h"
