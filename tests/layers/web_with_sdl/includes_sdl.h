// A browser port source that includes SDL: the layer check must refuse it.
#pragma once

#include <SDL.h>
