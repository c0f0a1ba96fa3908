// Xlib's error handler, reached through the library the toolkit loads itself.
#include "platform/linux/x11_errors.h"

#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <dlfcn.h>

namespace sorvane {
namespace {

using XErrorHandlerFn = int (*)(Display*, XErrorEvent*);
// Xlib's error callback takes no context of ours.
XErrorHandlerFn previousXErrorHandler = nullptr;  // NOLINT(*-avoid-non-const-global-variables)
bool handlerSet = false;                          // NOLINT(*-avoid-non-const-global-variables)

// SDL wakes its own event wait by sending an event to the window over a second connection to
// the X server. When a close request arrives during such a wait, the program may destroy the
// window before the server has handled that send; the server then reports BadWindow, which
// Xlib's default handler turns into exit status 1 when SDL closes that connection at the end.
// Only that error is forgiven: every other one goes on to Xlib's handler.
int ForgiveSendToAGoneWindow(Display* display, XErrorEvent* error) {
  if (error->error_code == BadWindow && error->request_code == X_SendEvent) {
    return 0;
  }
  return previousXErrorHandler != nullptr ? previousXErrorHandler(display, error) : 0;
}

}  // namespace

// Set before SDL loads libX11 (it loads this same library): SDL puts its own handler over ours
// while it runs and hands errors on to ours, and puts ours back before it closes its
// connections. The library stays loaded, as SDL keeps it.
void ForgiveLateX11Wakeups() {
  if (handlerSet) {
    return;
  }
  void* x11 = ::dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
  if (x11 == nullptr) {
    return;
  }
  using SetHandlerFn = XErrorHandlerFn (*)(XErrorHandlerFn);
  // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast): dlsym's result, by its name
  const auto setHandler = reinterpret_cast<SetHandlerFn>(::dlsym(x11, "XSetErrorHandler"));
  if (setHandler != nullptr) {
    previousXErrorHandler = setHandler(ForgiveSendToAGoneWindow);
    handlerSet = true;
  }
}

}  // namespace sorvane
