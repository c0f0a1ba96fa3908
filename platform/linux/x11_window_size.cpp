// The window's attributes, through the Xlib the toolkit loaded itself.
#include "platform/linux/x11_window_size.h"

#include <X11/Xlib.h>
#include <dlfcn.h>

namespace sorvane {

std::optional<Size> X11WindowSize(void* display, unsigned long window) {
  if (display == nullptr || window == 0) {
    return std::nullopt;
  }
  // Already loaded by the toolkit: only looked up, never loaded here.
  void* x11 = ::dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
  if (x11 == nullptr) {
    return std::nullopt;
  }
  using GetAttributesFn = Status (*)(Display*, Window, XWindowAttributes*);
  // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast): dlsym's result, by its name
  const auto getAttributes =
      reinterpret_cast<GetAttributesFn>(::dlsym(x11, "XGetWindowAttributes"));
  XWindowAttributes attributes{};
  const bool known = getAttributes != nullptr &&
                     getAttributes(static_cast<Display*>(display), window, &attributes) != 0;
  ::dlclose(x11);
  if (!known || attributes.width <= 0 || attributes.height <= 0) {
    return std::nullopt;
  }
  return Size{attributes.width, attributes.height};
}

}  // namespace sorvane
