// The window events the game handles, as the platform delivers them at DoEvents.
#pragma once

#include <cstdint>

namespace sorvane {

// Key codes of the keys the playfield reacts to.
constexpr int kVkSpace = 0x20;
constexpr int kVkLeft = 0x25;
constexpr int kVkRight = 0x27;

struct FormEvent {
  enum class Kind {
    kKeyDown,         // Picture1 KeyDown, with key
    kKeyUp,           // Picture1 KeyUp, with key
    kFormMouseMove,   // Form1 MouseMove (over the form's own background)
    kEntryMouseMove,  // LStart(index) MouseMove
    kEntryMouseDown,  // LStart(index) MouseDown, any button
    kUnload,          // the window is being closed
  };
  Kind kind = Kind::kKeyDown;
  int key = 0;
  int index = 0;

  bool operator==(const FormEvent&) const = default;
};

}  // namespace sorvane
