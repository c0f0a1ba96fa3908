// A Win32 port source that includes SDL: the layer check must refuse it.
#pragma once

#include <SDL2/SDL.h>
