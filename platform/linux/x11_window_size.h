// The size the X server gives a window, which a toolkit may not know: without a window manager a
// fullscreen request changes the toolkit's idea of the window, not the window.
#pragma once

#include <optional>

#include "platform/common/scaling.h"

namespace sorvane {

// The window's size on the X server (display an Xlib Display*, window its XID); none when Xlib
// is not loaded or the server does not answer.
std::optional<Size> X11WindowSize(void* display, unsigned long window);

}  // namespace sorvane
