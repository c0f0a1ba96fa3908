// Key messages, mouse points and XInput states to raw input.
#include "platform/win32/win32_input.h"

#include <xinput.h>

#include <algorithm>

#include "platform/common/key_bindings.h"
#include "toolkit/form_event.h"

namespace sorvane {
namespace {

// How long an empty XInput slot is left alone before it is asked again.
constexpr ULONGLONG kEmptySlotRetryMs = 2000;

// Pairs one XInput button mask with the shared button it is reported as; Poll walks a table of
// these to find changed buttons.
struct ButtonBit {
  WORD mask;
  PadEvent::Button button;
};
// Start has no row here, because Poll counts its presses in startPresses_ and sends no button
// event for it.
constexpr std::array<ButtonBit, 6> kButtons = {{
    {XINPUT_GAMEPAD_DPAD_LEFT, PadEvent::Button::kDpadLeft},
    {XINPUT_GAMEPAD_DPAD_RIGHT, PadEvent::Button::kDpadRight},
    {XINPUT_GAMEPAD_DPAD_UP, PadEvent::Button::kDpadUp},
    {XINPUT_GAMEPAD_DPAD_DOWN, PadEvent::Button::kDpadDown},
    {XINPUT_GAMEPAD_A, PadEvent::Button::kSouth},
    {XINPUT_GAMEPAD_BACK, PadEvent::Button::kBack},
}};

}  // namespace

namespace {

// The cases are virtual-key codes, so 'M' and 'R' match the key itself whether or not Shift is
// held.
std::optional<ShellKey> ShellKeyFor(WPARAM key) {
  switch (key) {
    case 'M':
      return ShellKey::kMuteToggle;
    case VK_OEM_MINUS:
    case VK_SUBTRACT:
      return ShellKey::kVolumeDown;
    case VK_OEM_PLUS:  // the '=' / '+' key, and ';' / '+' on Japanese layouts
    case VK_ADD:
      return ShellKey::kVolumeUp;
    case VK_ESCAPE:
      return ShellKey::kPause;
    case 'R':
      return ShellKey::kWatchBest;
    case VK_F1:
      return ShellKey::kHelp;
    default:
      return std::nullopt;
  }
}

}  // namespace

// Ignores down and repeat, so a release or an auto-repeat of such a key also answers true;
// ShellKeyPressed is the one that reacts once per press.
bool IsShellKey(const KeyMessage& key) { return ShellKeyFor(key.key).has_value(); }

std::optional<ShellKey> ShellKeyPressed(const KeyMessage& key) {
  if (!key.down || key.repeat) {
    return std::nullopt;
  }
  return ShellKeyFor(key.key);
}

// Bit 30 of lParam says the key was already down before the message. It is also set on every
// key-up, hence the test of key.down first: a release never counts as a repeat. Bit 29 is set
// while Alt is held.
KeyMessage ReadKeyMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  KeyMessage key;
  key.down = message == WM_KEYDOWN || message == WM_SYSKEYDOWN;
  key.key = wParam;
  const auto bits = static_cast<unsigned long long>(lParam);
  key.repeat = key.down && (bits & (1ULL << 30U)) != 0;
  key.alt = (bits & (1ULL << 29U)) != 0;
  return key;
}

// True for press and release alike, so KeyInput drops both halves of F11 and Alt+Enter, while
// TogglesFullscreen narrows it to the first press.
bool IsFullscreenKey(const KeyMessage& key) {
  return key.key == VK_F11 || (key.key == VK_RETURN && key.alt);
}

bool TogglesFullscreen(const KeyMessage& key) {
  return key.down && !key.repeat && IsFullscreenKey(key);
}

// The fullscreen test has to come before the Enter test, or Alt+Enter would also choose a menu
// item.
std::optional<RawInput> KeyInput(const KeyMessage& key) {
  if (IsFullscreenKey(key)) {
    return std::nullopt;
  }
  if (key.key == VK_RETURN) {
    // A held Enter must not choose again when a game-over brings the menu back under it.
    if (!key.down || key.repeat) {
      return std::nullopt;
    }
    return RawInput{RawInput::Kind::kMenuChoose, 0, {}, 0};
  }
  // The shared codes are Windows' own: only the left and right Shift and Ctrl are one key here.
  int code = static_cast<int>(key.key);
  if (code == VK_LSHIFT || code == VK_RSHIFT) {
    code = kVkShift;
  } else if (code == VK_LCONTROL || code == VK_RCONTROL) {
    code = kVkControl;
  }
  // Only keys a binding can take go on; the shell's bindings decide what each does.
  if (!KeyName(code)) {
    return std::nullopt;
  }
  RawInput input;
  input.kind = key.down ? RawInput::Kind::kKeyDown : RawInput::Kind::kKeyUp;
  input.key = code;
  input.repeat = key.repeat;
  return input;
}

// A point that WindowToLogical cannot place in the logical picture gives no input at all.
std::optional<RawInput> MouseInput(RawInput::Kind kind, const Placement& placement, Point client) {
  const std::optional<Point> at = WindowToLogical(placement, client);
  if (!at) {
    return std::nullopt;
  }
  return RawInput{kind, 0, *at, 0};
}

// The first of the three libraries that loads is used, and it stays loaded until the destructor
// because getState_ points into it.
XInputPads::XInputPads() {
  for (const wchar_t* name : {L"xinput1_4.dll", L"xinput1_3.dll", L"xinput9_1_0.dll"}) {
    library_ = LoadLibraryW(name);
    if (library_ != nullptr) {
      break;
    }
  }
  if (library_ != nullptr) {
    getState_ = reinterpret_cast<GetStateFn>(
        reinterpret_cast<void*>(GetProcAddress(library_, "XInputGetState")));
  }
}

XInputPads::~XInputPads() {
  if (library_ != nullptr) {
    FreeLibrary(library_);
  }
}

bool XInputPads::AnyConnected() const {
  return std::any_of(slots_.begin(), slots_.end(), [](const Slot& s) { return s.connected; });
}

// Reading clears the count: two presses since the last call return 2, and an immediate second call
// returns 0.
int XInputPads::TakeStartPresses() {
  const int presses = startPresses_;
  startPresses_ = 0;
  return presses;
}

// A retry time of 0 is always past, so the next Poll asks the empty slots at once instead of
// waiting out their delay.
void XInputPads::Rescan() {
  for (Slot& slot : slots_) {
    slot.retryAt = 0;
  }
}

// Compares each pad's state with what its slot remembers and reports only the differences, so a
// held button or a still stick gives no further events.
std::vector<PadEvent> XInputPads::Poll() {
  std::vector<PadEvent> events;
  if (getState_ == nullptr) {
    return events;
  }
  const ULONGLONG now = GetTickCount64();
  for (size_t i = 0; i < slots_.size(); ++i) {
    Slot& slot = slots_[i];
    // A slot found empty at 10000 ms is skipped until 12000 ms; connected slots are asked on every
    // call.
    if (!slot.connected && now < slot.retryAt) {
      continue;
    }
    const int pad = static_cast<int>(i);
    XINPUT_STATE state{};
    if (getState_(static_cast<DWORD>(i), &state) != ERROR_SUCCESS) {
      if (slot.connected) {
        // The one event sent for a lost pad, even if buttons were held; the button and axis fields
        // are just filler.
        events.push_back({PadEvent::Kind::kRemoved, pad, PadEvent::Button::kSouth, false,
                          PadEvent::Axis::kLeftX, 0});
      }
      // Forgets the old pad's buttons and stick, so the next pad in this slot starts afresh. The
      // retry time must be set after this, since the reset wipes it.
      slot = Slot{};
      slot.retryAt = now + kEmptySlotRetryMs;
      continue;
    }
    slot.connected = true;
    const XINPUT_GAMEPAD& g = state.Gamepad;
    for (const ButtonBit& b : kButtons) {
      const bool was = (slot.buttons & b.mask) != 0;
      const bool is = (g.wButtons & b.mask) != 0;
      if (was != is) {
        events.push_back({PadEvent::Kind::kButton, pad, b.button, is, PadEvent::Axis::kLeftX, 0});
      }
    }
    // Needs the previous buttons, so it must run before slot.buttons is overwritten below.
    if ((g.wButtons & XINPUT_GAMEPAD_START) != 0 && (slot.buttons & XINPUT_GAMEPAD_START) == 0) {
      ++startPresses_;
    }
    slot.buttons = g.wButtons;
    // Stick values pass on raw, with no dead zone. Negating a full-down Y of -32768 would give
    // 32768, so it is capped at 32767; full up becomes -32767.
    const int x = g.sThumbLX;
    // XInput's stick points up for positive values; the shared axis points down.
    const int y = std::min(32767, -static_cast<int>(g.sThumbLY));
    if (x != slot.leftX) {
      events.push_back(
          {PadEvent::Kind::kAxis, pad, PadEvent::Button::kSouth, false, PadEvent::Axis::kLeftX, x});
      slot.leftX = x;
    }
    if (y != slot.leftY) {
      events.push_back(
          {PadEvent::Kind::kAxis, pad, PadEvent::Button::kSouth, false, PadEvent::Axis::kLeftY, y});
      slot.leftY = y;
    }
  }
  return events;
}

}  // namespace sorvane
