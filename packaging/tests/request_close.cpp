// Asks an X11 window to close the way a window manager's close button does (WM_DELETE_WINDOW),
// which xdotool cannot: its windowclose destroys the window and windowkill kills the client.
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <span>

int main(int argc, char** argv) {
  const std::span args(argv, static_cast<size_t>(argc));
  if (args.size() != 2) {
    std::fputs("usage: request_close WINDOW_ID\n", stderr);
    return 2;
  }
  char* end = nullptr;
  const unsigned long window = std::strtoul(args[1], &end, 0);
  if (end == args[1] || *end != '\0' || window == 0) {
    std::fprintf(stderr, "request_close: not a window id: %s\n", args[1]);
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fputs("request_close: cannot open the display\n", stderr);
    return 1;
  }
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  const Status sent = XSendEvent(display, window, False, NoEventMask, &event);
  XSync(display, False);
  XCloseDisplay(display);
  return sent != 0 ? 0 : 1;
}
