// A Win32 port source that takes MinGW's POSIX files instead of Win32's: the layer check must
// refuse it.
#pragma once

#include <unistd.h>
