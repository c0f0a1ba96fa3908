// A shared platform helper that calls the browser's runtime: the layer check must refuse it.
#pragma once

#include <emscripten/html5.h>
