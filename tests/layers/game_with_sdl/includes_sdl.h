// A game header that includes SDL: the layer check must refuse it.
#pragma once

#include <SDL2/SDL.h>
