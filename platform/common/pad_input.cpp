// Controller buttons and the left stick to arrow keys, menu moves and the south button.
#include "platform/common/pad_input.h"

#include "toolkit/form_event.h"

namespace sorvane {

// Turns controller events into key, menu and south-button inputs by comparing what is held before
// and after each event. Read takes a snapshot with AllHeld, applies the event to that pad's entry
// in pads_, and lets Emit send the differences; the south button goes straight out under its own
// pad's id. Stick values pass through here first, with two thresholds: from the centre 10000 stays
// kNone, but a stick already kPositive keeps its direction at 10000 and loses it only below 8192.
StickDirection NextStickDirection(StickDirection current, int value) {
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

// Merges all pads into one set of directions. Opposite directions can both be true, as when one
// pad holds left and another right.
PadInput::Held PadInput::AllHeld() const {
  Held held;
  for (const auto& [id, pad] : pads_) {
    held.left = held.left || pad.dpadLeft || pad.stickX == StickDirection::kNegative;
    held.right = held.right || pad.dpadRight || pad.stickX == StickDirection::kPositive;
    held.up = held.up || pad.dpadUp || pad.stickY == StickDirection::kNegative;
    held.down = held.down || pad.dpadDown || pad.stickY == StickDirection::kPositive;
  }
  return held;
}

// Before must be taken ahead of the change to pads_, since the state after it is read here. With
// left held on both D-pad and stick, releasing one leaves left true on both sides and sends
// nothing.
void PadInput::Emit(const Held& before, std::vector<RawInput>& out) const {
  const Held after = AllHeld();
  const auto arrow = [&out](bool was, bool is, int key) {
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

std::vector<RawInput> PadInput::Read(const PadEvent& event) {
  std::vector<RawInput> out;
  const Held before = AllHeld();
  switch (event.kind) {
    case PadEvent::Kind::kButton: {
      // The first event from a pad creates its entry, with nothing held.
      Pad& pad = pads_[event.pad];
      switch (event.button) {
        case PadEvent::Button::kDpadLeft:
          pad.dpadLeft = event.down;
          break;
        case PadEvent::Button::kDpadRight:
          pad.dpadRight = event.down;
          break;
        case PadEvent::Button::kDpadUp:
          pad.dpadUp = event.down;
          break;
        case PadEvent::Button::kDpadDown:
          pad.dpadDown = event.down;
          break;
        case PadEvent::Button::kBack:
          break;
        case PadEvent::Button::kSouth:
          // A repeated report of the same state sends nothing, so downs and ups alternate for each
          // pad.
          if (pad.south != event.down) {
            pad.south = event.down;
            out.push_back({event.down ? RawInput::Kind::kPadSouthDown : RawInput::Kind::kPadSouthUp,
                           0,
                           {},
                           event.pad});
          }
          break;
      }
      break;
    }
    case PadEvent::Kind::kAxis: {
      Pad& pad = pads_[event.pad];
      StickDirection& stick = event.axis == PadEvent::Axis::kLeftX ? pad.stickX : pad.stickY;
      stick = NextStickDirection(stick, event.value);
      break;
    }
    case PadEvent::Kind::kRemoved: {
      // A pad pulled out while held lets go of everything, so no key stays down in the game.
      const auto found = pads_.find(event.pad);
      if (found == pads_.end()) {
        break;
      }
      // Copied out first, because erasing the entry invalidates found.
      const bool south = found->second.south;
      pads_.erase(found);
      if (south) {
        out.push_back({RawInput::Kind::kPadSouthUp, 0, {}, event.pad});
      }
      break;
    }
  }
  // After a removal the pad's directions are missing from the new state, so key-ups follow unless
  // another pad still holds them.
  Emit(before, out);
  return out;
}

}  // namespace sorvane
