// What the X server says of a window, which a toolkit may not know or may wait for without end:
// its size, and whether it is mapped.
#pragma once

#include <optional>

#include "platform/common/scaling.h"

namespace sorvane {

// The window's size on the X server (display an Xlib Display*, window its XID); none when Xlib
// is not loaded or the server does not answer. Without a window manager a fullscreen request
// changes the toolkit's idea of the window, not the window.
std::optional<Size> X11WindowSize(void* display, unsigned long window);

// Asks for the window to be mapped and raised, and waits up to timeoutMs for the server to map
// it; returns whether it is mapped. A toolkit's own show waits for the map without a bound, and
// a window manager that is starting or busy may never answer the first request: it is asked
// again every kX11MapRetryMs meanwhile. None when it cannot be asked here (Xlib not loaded, the
// window unknown to the server): then nothing was asked, and the toolkit's own show is left.
constexpr int kX11MapRetryMs = 1000;
std::optional<bool> X11MapWindow(void* display, unsigned long window, int timeoutMs);

}  // namespace sorvane
