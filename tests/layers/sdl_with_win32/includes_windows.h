// An SDL port source that calls Win32 itself: the layer check must refuse it.
#pragma once

#include <windows.h>
