// A shared platform helper that includes a window system header: the layer check must refuse it.
#pragma once

#include <windows.h>
