// An SDL port source that borrows the Win32 port's bitmap: the layer check must refuse it.
#pragma once

#include "platform/win32/dib_bitmap.h"
