// The window's attributes and its map request, through the Xlib the toolkit loaded itself.
#include "platform/linux/x11_window.h"

#include <X11/Xlib.h>
#include <dlfcn.h>
#include <poll.h>

#include <algorithm>
#include <chrono>

namespace sorvane {
namespace {

// The Xlib functions used here, from the library the toolkit already loaded: only looked up,
// never loaded here, so a program on another toolkit never pulls Xlib in.
class LoadedXlib {
 public:
  LoadedXlib() : library_(::dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD)) {}
  ~LoadedXlib() {
    if (library_ != nullptr) {
      ::dlclose(library_);
    }
  }
  LoadedXlib(const LoadedXlib&) = delete;
  LoadedXlib& operator=(const LoadedXlib&) = delete;

  template <typename Fn>
  Fn Find(const char* name) const {
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast): dlsym's result, by its name
    return library_ != nullptr ? reinterpret_cast<Fn>(::dlsym(library_, name)) : nullptr;
  }

 private:
  void* library_;
};

using GetAttributesFn = Status (*)(Display*, Window, XWindowAttributes*);

std::optional<XWindowAttributes> AttributesOf(GetAttributesFn getAttributes, Display* display,
                                              Window window) {
  XWindowAttributes attributes{};
  if (getAttributes == nullptr || getAttributes(display, window, &attributes) == 0) {
    return std::nullopt;
  }
  return attributes;
}

}  // namespace

std::optional<Size> X11WindowSize(void* display, unsigned long window) {
  if (display == nullptr || window == 0) {
    return std::nullopt;
  }
  const LoadedXlib x11;
  const auto attributes = AttributesOf(x11.Find<GetAttributesFn>("XGetWindowAttributes"),
                                       static_cast<Display*>(display), window);
  if (!attributes || attributes->width <= 0 || attributes->height <= 0) {
    return std::nullopt;
  }
  return Size{attributes->width, attributes->height};
}

std::optional<bool> X11MapWindow(void* display, unsigned long window, int timeoutMs) {
  if (display == nullptr || window == 0) {
    return std::nullopt;
  }
  const LoadedXlib x11;
  const auto getAttributes = x11.Find<GetAttributesFn>("XGetWindowAttributes");
  const auto mapRaised = x11.Find<int (*)(Display*, Window)>("XMapRaised");
  const auto flush = x11.Find<int (*)(Display*)>("XFlush");
  const auto connection = x11.Find<int (*)(Display*)>("XConnectionNumber");
  const auto eventsQueued = x11.Find<int (*)(Display*, int)>("XEventsQueued");
  if (getAttributes == nullptr || mapRaised == nullptr || flush == nullptr ||
      connection == nullptr || eventsQueued == nullptr) {
    return std::nullopt;
  }
  auto* const xDisplay = static_cast<Display*>(display);
  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  Clock::time_point nextRequest = Clock::now();
  int queuedSeen = -1;
  bool asked = false;
  // Each pass asks the server (a round trip, which also moves what it sent into Xlib's queue,
  // where the toolkit finds it), then sleeps until the server sends more or a bound passes.
  while (true) {
    const auto attributes = AttributesOf(getAttributes, xDisplay, window);
    if (!attributes) {
      return asked ? std::optional<bool>(false) : std::nullopt;
    }
    if (attributes->map_state != IsUnmapped) {
      return true;
    }
    const Clock::time_point now = Clock::now();
    if (now >= deadline) {
      return false;
    }
    if (now >= nextRequest) {
      mapRaised(xDisplay, window);
      flush(xDisplay);
      asked = true;
      nextRequest = now + std::chrono::milliseconds(kX11MapRetryMs);
    }
    // Xlib's flush and round trips also read what the server sent meanwhile, the map's own event
    // among it: in Xlib's queue, a poll of the connection no longer sees it. What came in so is
    // looked at by asking again at once.
    if (const int queued = eventsQueued(xDisplay, QueuedAlready); queued != queuedSeen) {
      queuedSeen = queued;
      continue;
    }
    const auto untilNext =
        std::chrono::ceil<std::chrono::milliseconds>(std::min(deadline, nextRequest) - now);
    pollfd server{connection(xDisplay), POLLIN, 0};
    (void)::poll(&server, 1, static_cast<int>(untilNext.count()));
  }
}

}  // namespace sorvane
