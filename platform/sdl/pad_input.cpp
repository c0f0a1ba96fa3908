// Controller buttons and the left stick to arrow keys, menu moves and the south button.
#include "platform/sdl/pad_input.h"

namespace sorvane {

// Folds controller events into a held state for each pad and reports changes in the directions of
// all pads merged. Read takes a snapshot with AllHeld, updates or erases the pad's entry in pads_,
// then lets Emit compare; the snapshot has to come before the update. NextStickDirection supplies
// the stick's part, and the south button bypasses the merge.
StickDirection NextStickDirection(StickDirection current, int value) {
  // From kPositive, 10000 keeps the direction because it is not below 8192, while 8000 drops it;
  // from kNone, 10000 is still short of 16384 and stays kNone.
  const bool leavesPositive = current == StickDirection::kPositive && value < kStickRelease;
  const bool leavesNegative = current == StickDirection::kNegative && value > -kStickRelease;
  if (leavesPositive || leavesNegative) {
    current = StickDirection::kNone;
  }
  // A flick straight across passes the centre between two events: it lands on the other side.
  if (current == StickDirection::kNone) {
    if (value >= kStickPress) {
      return StickDirection::kPositive;
    }
    if (value <= -kStickPress) {
      return StickDirection::kNegative;
    }
  }
  return current;
}

PadInput::Held PadInput::AllHeld() const {
  Held held;
  for (const auto& [id, pad] : pads_) {
    held.left = held.left || pad.dpadLeft || pad.stickX == StickDirection::kNegative;
    held.right = held.right || pad.dpadRight || pad.stickX == StickDirection::kPositive;
    // SDL's Y axis grows downwards, so a negative stickY means up.
    held.up = held.up || pad.dpadUp || pad.stickY == StickDirection::kNegative;
    held.down = held.down || pad.dpadDown || pad.stickY == StickDirection::kPositive;
  }
  return held;
}

void PadInput::Emit(const Held& before, std::vector<RawInput>& out) const {
  const Held after = AllHeld();
  const auto arrow = [&out](bool was, bool is, int key) {
    // Pressing D-pad left while a stick already points left gives true before and after, so no
    // second key-down goes out.
    if (was != is) {
      out.push_back({is ? RawInput::Kind::kKeyDown : RawInput::Kind::kKeyUp, key, {}, 0});
    }
  };
  arrow(before.left, after.left, kVkLeft);
  arrow(before.right, after.right, kVkRight);
  // Up and down only step the menu highlight, once per press.
  if (!before.up && after.up) {
    out.push_back({RawInput::Kind::kMenuUp, 0, {}, 0});
  }
  if (!before.down && after.down) {
    out.push_back({RawInput::Kind::kMenuDown, 0, {}, 0});
  }
}

std::vector<RawInput> PadInput::Read(const SDL_Event& event) {
  std::vector<RawInput> out;
  const Held before = AllHeld();
  switch (event.type) {
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      const bool down = event.type == SDL_CONTROLLERBUTTONDOWN;
      // A pad's first event creates its entry here with nothing held, so no separate connect step
      // is needed.
      Pad& pad = pads_[event.cbutton.which];
      switch (event.cbutton.button) {
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
          pad.dpadLeft = down;
          break;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
          pad.dpadRight = down;
          break;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
          pad.dpadUp = down;
          break;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
          pad.dpadDown = down;
          break;
        case SDL_CONTROLLER_BUTTON_A:
          // Compared with this pad's own state, so a repeated press or an unmatched release raises
          // nothing.
          if (pad.south != down) {
            pad.south = down;
            out.push_back({down ? RawInput::Kind::kPadSouthDown : RawInput::Kind::kPadSouthUp,
                           0,
                           {},
                           event.cbutton.which});
          }
          break;
        default:
          break;
      }
      break;
    }
    case SDL_CONTROLLERAXISMOTION: {
      Pad& pad = pads_[event.caxis.which];
      if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) {
        pad.stickX = NextStickDirection(pad.stickX, event.caxis.value);
      } else if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) {
        pad.stickY = NextStickDirection(pad.stickY, event.caxis.value);
      }
      break;
    }
    case SDL_CONTROLLERDEVICEREMOVED: {
      // A pad pulled out while held lets go of everything, so no key stays down in the game.
      const auto found = pads_.find(event.cdevice.which);
      if (found == pads_.end()) {
        break;
      }
      // Copied out first, because erasing the entry invalidates found.
      const bool south = found->second.south;
      pads_.erase(found);
      if (south) {
        out.push_back({RawInput::Kind::kPadSouthUp, 0, {}, event.cdevice.which});
      }
      break;
    }
    default:
      return out;
  }
  // Runs after a removed pad's entry is gone: a left held by that pad alone now gets its key-up,
  // but not if another pad still holds it.
  Emit(before, out);
  return out;
}

}  // namespace sorvane
