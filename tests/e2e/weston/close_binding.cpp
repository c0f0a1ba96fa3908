// A weston module for the end-to-end checks: Ctrl+Alt+Q asks the topmost window to close
// (xdg_toplevel.close), as a desktop's close button does; weston's own shells offer no such
// binding. The topmost rather than the focused one: the keyboard focus is briefly nobody's
// while the X focus moves to weston's output window.
extern "C" {
#include <libweston/libweston.h>
// After libweston.h, whose types it uses.
#include <libweston-desktop/libweston-desktop.h>
}

#include <linux/input-event-codes.h>

#include <cstddef>

namespace {

void CloseTopmost(weston_keyboard* keyboard, const timespec* /*time*/, uint32_t /*key*/,
                  void* /*data*/) {
  weston_compositor* compositor = keyboard->seat->compositor;
  // view_list is in stacking order, the top first.
  for (wl_list* link = compositor->view_list.next; link != &compositor->view_list;
       link = link->next) {
    auto* view =
        reinterpret_cast<weston_view*>(reinterpret_cast<char*>(link) - offsetof(weston_view, link));
    if (weston_desktop_surface* surface = weston_surface_get_desktop_surface(view->surface)) {
      weston_desktop_surface_close(surface);
      return;
    }
  }
}

}  // namespace

extern "C" WL_EXPORT int wet_module_init(weston_compositor* compositor, int* /*argc*/,
                                         char** /*argv*/) {
  weston_compositor_add_key_binding(
      compositor, KEY_Q, static_cast<weston_keyboard_modifier>(MODIFIER_CTRL | MODIFIER_ALT),
      CloseTopmost, nullptr);
  return 0;
}
