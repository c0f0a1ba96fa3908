// Win32 input to the shared raw input: virtual keys, the mouse in logical pixels, and game
// controllers through XInput, which reports states rather than events and is polled.
#pragma once

#include <windows.h>

#include <array>
#include <optional>
#include <vector>

#include "platform/common/pad_input.h"
#include "platform/common/raw_input.h"
#include "platform/common/scaling.h"
#include "platform/common/shell_keys.h"

namespace sorvane {

// One keyboard message as the window procedure got it.
struct KeyMessage {
  bool down = false;    // WM_KEYDOWN / WM_SYSKEYDOWN
  WPARAM key = 0;       // the virtual key
  bool repeat = false;  // auto-repeat: the key was already down
  bool alt = false;     // an Alt key is held
};

KeyMessage ReadKeyMessage(UINT message, WPARAM wParam, LPARAM lParam);

// F11, or Enter with an Alt key held: the shell's own key, never the game's.
bool IsFullscreenKey(const KeyMessage& key);
// The press that switches between the window and the whole screen; a held key switches once.
bool TogglesFullscreen(const KeyMessage& key);

// The shell's own key a message is (M, -, +, Esc, F1), pressed or released; such a key never
// reaches the game. ShellKeyPressed gives it for a first press only.
bool IsShellKey(const KeyMessage& key);
std::optional<ShellKey> ShellKeyPressed(const KeyMessage& key);

// The input a key message carries: a key a binding can take by its shared code (repeats
// included, as the playfield's KeyDown expects), or the menu's Enter; none for other keys.
std::optional<RawInput> KeyInput(const KeyMessage& key);

// The mouse at a client-area point, in logical pixels; none in the letterbox border.
std::optional<RawInput> MouseInput(RawInput::Kind kind, const Placement& placement, Point client);

// The four XInput slots, read on demand. The XInput library is loaded at run time: without it
// there are no pads and the keyboard plays.
class XInputPads {
 public:
  XInputPads();
  ~XInputPads();
  XInputPads(const XInputPads&) = delete;
  XInputPads& operator=(const XInputPads&) = delete;

  // Reads the slots: the changes since the last poll, as the shared pad input's events.
  // A slot found empty is looked at again only after a while, because asking an empty slot is
  // slow.
  std::vector<PadEvent> Poll();
  // A pad is plugged in: the caller should poll often.
  bool AnyConnected() const;
  // Devices came or went: the next poll asks every empty slot again.
  void Rescan();
  // How often a pad's Start was pressed since the last call (the pause key of the pads).
  int TakeStartPresses();

 private:
  struct Slot {
    bool connected = false;
    WORD buttons = 0;
    int leftX = 0;
    int leftY = 0;  // flipped to point down, as PadEvent's axis does
    ULONGLONG retryAt = 0;
  };
  using GetStateFn = DWORD(WINAPI*)(DWORD, void*);

  HMODULE library_ = nullptr;
  GetStateFn getState_ = nullptr;
  std::array<Slot, 4> slots_{};
  int startPresses_ = 0;
};

}  // namespace sorvane
