// SDL controller buttons, axes and removals to PadEvent.
#include "platform/sdl/pad_events.h"

namespace sorvane {
namespace {

// Translates one SDL event at a time and keeps no state between calls. PadEventOf branches on the
// event type and asks ButtonOf whether a button has a PadEvent counterpart; an unlisted button,
// axis or event type yields nullopt rather than a half-filled event.
std::optional<PadEvent::Button> ButtonOf(Uint8 button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
      return PadEvent::Button::kDpadLeft;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
      return PadEvent::Button::kDpadRight;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
      return PadEvent::Button::kDpadUp;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
      return PadEvent::Button::kDpadDown;
    case SDL_CONTROLLER_BUTTON_A:
      return PadEvent::Button::kSouth;
    case SDL_CONTROLLER_BUTTON_BACK:
      return PadEvent::Button::kBack;
    default:
      return std::nullopt;
  }
}

}  // namespace

std::optional<PadEvent> PadEventOf(const SDL_Event& event) {
  PadEvent out;
  switch (event.type) {
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      const std::optional<PadEvent::Button> button = ButtonOf(event.cbutton.button);
      if (!button) {
        return std::nullopt;
      }
      out.kind = PadEvent::Kind::kButton;
      out.pad = event.cbutton.which;
      out.button = *button;
      out.down = event.type == SDL_CONTROLLERBUTTONDOWN;
      return out;
    }
    case SDL_CONTROLLERAXISMOTION:
      // The right stick and the triggers stop here, which lets the choice below take whatever is
      // not left X as left Y.
      if (event.caxis.axis != SDL_CONTROLLER_AXIS_LEFTX &&
          event.caxis.axis != SDL_CONTROLLER_AXIS_LEFTY) {
        return std::nullopt;
      }
      out.kind = PadEvent::Kind::kAxis;
      out.pad = event.caxis.which;
      out.axis = event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX ? PadEvent::Axis::kLeftX
                                                               : PadEvent::Axis::kLeftY;
      // The raw deflection, with no dead zone applied.
      out.value = event.caxis.value;
      return out;
    case SDL_CONTROLLERDEVICEREMOVED:
      out.kind = PadEvent::Kind::kRemoved;
      // On removal SDL puts the instance id here, the same id that button and axis events carry,
      // so it matches the pad's earlier events.
      out.pad = event.cdevice.which;
      return out;
    default:
      return std::nullopt;
  }
}

}  // namespace sorvane
