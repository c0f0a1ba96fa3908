// Controllers that XInput does not see (PlayStation and Switch Pro pads among them) through
// DirectInput, each read through a mapping line in SDL_GAMECONTROLLERCONFIG's format: the
// common pads' lines built in, and the environment's lines before them.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/common/pad_input.h"
#include "platform/common/pad_mapping.h"

namespace sorvane {

// The built-in mapping lines: PlayStation 4 and 5 pads and the Switch Pro controller as
// DirectInput reports them.
extern const char* const kDirectInputPadMappings;

// The mappings the program uses: the built-in lines, then the lines of environmentText (the
// value of SDL_GAMECONTROLLERCONFIG), which replace a built-in line for the same controller.
// The environment's refused lines are in errors, for stderr.
PadMappings DirectInputMappings(const std::string& environmentText);

// A point of view in hundredths of a degree clockwise from up (centred: its low word all ones)
// as the format's hat mask; between two directions, both.
int HatFromPov(DWORD pov);

class DirectInputPads {
 public:
  // With the mappings of DirectInputMappings over SDL_GAMECONTROLLERCONFIG, whose refused lines
  // go to stderr, one line each. The DirectInput library is loaded at run time: without it
  // these pads are not read.
  DirectInputPads();
  explicit DirectInputPads(PadMappings mappings);
  ~DirectInputPads();
  DirectInputPads(const DirectInputPads&) = delete;
  DirectInputPads& operator=(const DirectInputPads&) = delete;

  // Reads every mapped controller: the changes since the last poll. The controllers are looked
  // for at the first poll and after Rescan; window is the program's window, which DirectInput
  // wants for reading the controllers in the background.
  std::vector<PadEvent> Poll(HWND window);
  bool AnyConnected() const;
  void Rescan() { rescan_ = true; }
  int TakeStartPresses();

 private:
  struct Device;
  void Enumerate(HWND window);

  // The pads' ids for the shared pad input, after the four XInput slots.
  static constexpr int kFirstPad = 16;

  PadMappings mappings_;
  HMODULE library_ = nullptr;
  void* directInput_ = nullptr;  // IDirectInput8W, kept opaque to keep dinput.h out of here
  std::vector<std::unique_ptr<Device>> devices_;
  bool rescan_ = true;
  int nextPad_ = 0;
  int startPresses_ = 0;
};

}  // namespace sorvane
