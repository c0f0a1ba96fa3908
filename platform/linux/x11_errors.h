// The one X11 error a windowed program on Linux must forgive, set up before any toolkit opens
// its connections to the X server.
#pragma once

namespace sorvane {

// Forgives BadWindow for a send to a window the program has just destroyed (a toolkit waking
// its own wait over a second connection), passing every other error on to Xlib's handler. Set
// before the toolkit loads libX11; later calls do nothing.
void ForgiveLateX11Wakeups();

}  // namespace sorvane
