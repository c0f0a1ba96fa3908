// The page's input records (page.js) as the input every platform layer hands on.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/common/pad_input.h"
#include "platform/common/raw_input.h"
#include "platform/common/scaling.h"
#include "platform/common/shell_keys.h"
#include "toolkit/language.h"

namespace sorvane {

// A record page.js queues: kind, key, x, y, then 1 when a touch sent it (a tap, the controls on
// screen, a button of the page's tapped), else 0.
constexpr int kPageRecordInts = 5;

// The record's kind, then what its key and canvas position hold.
enum class PageInput : int32_t {
  kKeyDown = 1,  // key: the shared key code (key_bindings.h); x: 1 for an auto-repeat
  kKeyUp = 2,
  kMouseMove = 3,  // x, y in canvas pixels
  kMouseDown = 4,
  kMenuUp = 5,
  kMenuDown = 6,
  kMenuChoose = 7,
  kPadButton = 8,     // key: the pad's index; x: 0 left, 1 right, 2 up, 3 down, 4 south, 5 back;
                      // y: down
  kPadAxis = 9,       // key: the pad's index; x: 0 left stick across, 1 down; y: -32768..32767
  kPadRemoved = 10,   // key: the pad's index
  kShellKey = 11,     // key: 0 sound off/on, 1 volume down, 2 volume up, 3 pause, 4 the best
                      // run (R)
  kTouchScreen = 12,  // from a touch: a page on a touch screen says so as it starts
  kLanguage = 13,     // key: 0 Japanese, 1 English, from the page's chooser
};

// The input a queued page record carries, with canvas pixels mapped to logical ones; none for
// an unknown kind or a position outside the frame.
std::optional<RawInput> ReadPageInput(const Placement& placement, int32_t kind, int32_t key,
                                      int32_t x, int32_t y);

// The controller event a record carries; none for every other record or an unknown button.
std::optional<PadEvent> ReadPagePadEvent(int32_t kind, int32_t key, int32_t x, int32_t y);

// The language the page's chooser chose; none for every other record or an unknown language.
std::optional<Language> ReadPageLanguage(int32_t kind, int32_t key);

// The shell's own key a record carries (F1 pressed among them); none for every other record.
std::optional<ShellKey> ReadPageShellKey(int32_t kind, int32_t key);

}  // namespace sorvane
