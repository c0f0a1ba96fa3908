// A browser port source that reaches into the SDL port through angle brackets: the layer check
// must refuse it.
#pragma once

#include <platform/sdl/presenter.h>
