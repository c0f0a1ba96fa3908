// A shared platform helper that reaches into the SDL port through angle brackets: the layer check
// must refuse it as it refuses the same include in quotes.
#pragma once

#include <platform/sdl/sdl_port.h>
