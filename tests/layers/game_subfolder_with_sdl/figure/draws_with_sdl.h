// A game header one folder down that includes SDL: the layer check scans subfolders too and must
// refuse it.
#pragma once

#include <SDL2/SDL.h>
