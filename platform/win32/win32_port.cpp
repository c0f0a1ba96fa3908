// Win32 messages handed to the shell: input and window events, paints served from the scaled
// bitmap, the waits of the message queue and the pads.
#include "platform/win32/win32_port.h"

#include <dbt.h>
#include <mmsystem.h>

#include <algorithm>
#include <cstdio>
#include <span>
#include <string>

#include "platform/common/printable.h"
#include "platform/win32/waveout_cue_backend.h"
#include "platform/win32/wide_text.h"

namespace sorvane {
namespace {

constexpr const wchar_t* kWindowClass = L"Sorvane";
constexpr DWORD kWindowedStyle = WS_OVERLAPPEDWINDOW;
// XInput cannot wake a wait: while a pad is plugged in the waits are cut into slices this long.
constexpr DWORD kPadPollMs = 10;
// The icon resource's id (sorvane.rc).
constexpr WORD kIconResource = 1;
// The device interface class of HID devices, game controllers among them (hidclass.h's
// GUID_DEVINTERFACE_HID).
constexpr GUID kHidInterfaceClass = {
    0x4D1E55B2, 0xF16F, 0x11CF, {0x88, 0xCB, 0x00, 0x11, 0x11, 0x00, 0x00, 0x30}};

std::optional<std::string> EnvironmentValue(const wchar_t* name) {
  std::wstring value(256, L'\0');
  DWORD n = GetEnvironmentVariableW(name, value.data(), static_cast<DWORD>(value.size()));
  if (n >= value.size()) {
    value.resize(n);
    n = GetEnvironmentVariableW(name, value.data(), static_cast<DWORD>(value.size()));
  }
  if (n == 0 || n >= value.size()) {
    return std::nullopt;
  }
  value.resize(n);
  return Narrow(value);
}

// The DPI of a window; 96 where the system cannot tell per window (before Windows 10).
UINT DpiOf(HWND window) {
  using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
  static const auto getDpi = reinterpret_cast<GetDpiForWindowFn>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
  const UINT dpi = getDpi != nullptr && window != nullptr ? getDpi(window) : 0;
  return dpi != 0 ? dpi : USER_DEFAULT_SCREEN_DPI;
}

// The frame of a window around a client rectangle, at the DPI given.
void AdjustForDpi(RECT& rect, DWORD style, UINT dpi) {
  using AdjustFn = BOOL(WINAPI*)(LPRECT, DWORD, BOOL, DWORD, UINT);
  static const auto adjust = reinterpret_cast<AdjustFn>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleW(L"user32.dll"), "AdjustWindowRectExForDpi")));
  if (adjust != nullptr) {
    adjust(&rect, style, FALSE, 0, dpi);
  } else {
    AdjustWindowRectEx(&rect, style, FALSE, 0);
  }
}

// The icon resource at the size the system uses for one kind of icon; Windows picks the
// nearest picture in it.
HICON ProgramIcon(HINSTANCE instance, int widthMetric, int heightMetric) {
  return static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(kIconResource), IMAGE_ICON,
                                       GetSystemMetrics(widthMetric),
                                       GetSystemMetrics(heightMetric), LR_DEFAULTCOLOR));
}

RECT WorkAreaOf(HMONITOR monitor) {
  MONITORINFO info{};
  info.cbSize = sizeof(info);
  if (monitor == nullptr || GetMonitorInfoW(monitor, &info) == 0) {
    return {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  }
  return info.rcWork;
}

}  // namespace

Win32Port::Win32Port(HINSTANCE instance, const ShellSettings& settings,
                     std::optional<std::filesystem::path> dataDir)
    : instance_(instance),
      bigIcon_(ProgramIcon(instance, SM_CXICON, SM_CYICON)),
      smallIcon_(ProgramIcon(instance, SM_CXSMICON, SM_CYSMICON)),
      startFullscreen_(settings.fullscreen) {
  QueryPerformanceFrequency(&frequency_);
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof(windowClass);
  // A DC of the window's own, made once: Wine builds a fresh one for each GetDC otherwise, and
  // reads the X resources for its default font each time, at every presented frame.
  windowClass.style = CS_HREDRAW | CS_VREDRAW | CS_OWNDC;
  windowClass.lpfnWndProc = WindowProc;
  windowClass.hInstance = instance;
  windowClass.hIcon = bigIcon_;
  windowClass.hIconSm = smallIcon_;
  windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  windowClass.lpszClassName = kWindowClass;
  if (RegisterClassExW(&windowClass) == 0) {
    throw ShellError("sorvane: could not register the window class");
  }
  const POINT origin{0, 0};
  const RECT work = WorkAreaOf(MonitorFromPoint(origin, MONITOR_DEFAULTTOPRIMARY));
  scale_ = std::clamp(
      settings.scale.value_or(ChooseWindowScale({work.right - work.left, work.bottom - work.top},
                                                {kClientWidth, kClientHeight})),
      kMinScale, kMaxScale);
  window_ =
      CreateWindowExW(0, kWindowClass, L"Sorvane", kWindowedStyle, CW_USEDEFAULT, CW_USEDEFAULT,
                      CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, instance, this);
  if (window_ == nullptr) {
    throw ShellError("sorvane: could not create the window");
  }
  DragAcceptFiles(window_, TRUE);  // a replay dropped on the window plays
  if (settings.scale) {
    // The scale asked for, lowered to the largest whose window, borders and title bar at this
    // monitor's density included, fits the work area.
    const SIZE one = WindowSizeFor(1);
    const Size workSize{work.right - work.left, work.bottom - work.top};
    const int fitting = FittingScale(*settings.scale, workSize, {kClientWidth, kClientHeight},
                                     {one.cx - kClientWidth, one.cy - kClientHeight});
    if (fitting < scale_) {
      std::fprintf(stderr, "%s\n", ScaleLoweredLine(scale_, fitting, workSize).c_str());
      scale_ = fitting;
    }
  }
  // Sized and centred once the window exists, at the DPI of the monitor it is on.
  const SIZE size = WindowSizeFor(scale_);
  SetWindowPos(window_, nullptr, work.left + (work.right - work.left - size.cx) / 2,
               work.top + (work.bottom - work.top - size.cy) / 2, size.cx, size.cy,
               SWP_NOZORDER | SWP_NOACTIVATE);
  // A controller plugged in or out announces itself to the window, which wakes even an endless
  // idle wait; the pads are read only while one is plugged in.
  DEV_BROADCAST_DEVICEINTERFACE_W filter{};
  filter.dbcc_size = sizeof(filter);
  filter.dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
  filter.dbcc_classguid = kHidInterfaceClass;
  deviceNotification_ = RegisterDeviceNotificationW(window_, &filter, DEVICE_NOTIFY_WINDOW_HANDLE);
  directories_ = ProgramDirectories();
  // A save waiting for the lock ends with the program: the peek hands a close sent to the
  // window to it, and one posted (taskkill) waits in the queue.
  scores_.endAsked = [this] {
    MSG message{};
    return PeekMessageW(&message, nullptr, WM_CLOSE, WM_CLOSE, PM_NOREMOVE) != 0 || closeSeen_;
  };
  if (dataDir) {
    directories_.data = *dataDir;
  }
}

Win32Port::~Win32Port() {
  PaceFrames(false);
  if (deviceNotification_ != nullptr) {
    UnregisterDeviceNotification(deviceNotification_);
  }
  if (window_ != nullptr) {
    SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
    DestroyWindow(window_);
  }
  UnregisterClassW(kWindowClass, instance_);
  for (HICON icon : {bigIcon_, smallIcon_}) {
    if (icon != nullptr) {
      DestroyIcon(icon);
    }
  }
}

SIZE Win32Port::WindowSizeFor(int scale) const {
  RECT rect{0, 0, kClientWidth * scale, kClientHeight * scale};
  AdjustForDpi(rect, kWindowedStyle, DpiOf(window_));
  return {rect.right - rect.left, rect.bottom - rect.top};
}

int Win32Port::ScaleForMonitor() const {
  const RECT work = WorkAreaOf(MonitorFromWindow(window_, MONITOR_DEFAULTTONEAREST));
  return ChooseWindowScale({work.right - work.left, work.bottom - work.top},
                           {kClientWidth, kClientHeight});
}

void Win32Port::Show() {
  ::ShowWindow(window_, SW_SHOWNORMAL);
  shown_ = true;
  if (startFullscreen_) {
    SetFullscreen(true);
  }
  presenter_.Reset();
}

void Win32Port::SetTitle(const std::string& title) {
  SetWindowTextW(window_, Widen(title).c_str());
}

std::string Win32Port::StartWarning() {
  if (JapaneseFontInstalled()) {
    return {};
  }
  return "No Japanese font is installed, so the labels cannot show their text. The game runs "
         "on without it.";
}

void Win32Port::PaceFrames(bool on) {
  if (on == fineTimer_) {
    return;
  }
  fineTimer_ = on;
  if (on) {
    timeBeginPeriod(1);
  } else {
    timeEndPeriod(1);
  }
}

int64_t Win32Port::NowUs() {
  LARGE_INTEGER now{};
  QueryPerformanceCounter(&now);
  const long long f = frequency_.QuadPart;
  return static_cast<int64_t>(now.QuadPart / f * 1'000'000 + now.QuadPart % f * 1'000'000 / f);
}

void Win32Port::Pause(int64_t deadlineUs, PortEvents& to) {
  to_ = &to;
  // Whole milliseconds rounded up: a frame pause must never come out shorter than asked.
  for (int64_t now = NowUs(); now < deadlineUs; now = NowUs()) {
    ::Sleep(static_cast<DWORD>((deadlineUs - now + 999) / 1000));
  }
}

bool Win32Port::WaitEvents(std::optional<int64_t> deadlineUs, PortEvents& to) {
  to_ = &to;
  DWORD timeoutMs = INFINITE;
  if (deadlineUs) {
    timeoutMs = static_cast<DWORD>(std::max<int64_t>((*deadlineUs - NowUs() + 999) / 1000, 0));
  }
  if (timeoutMs > 0) {
    if (pads_.AnyConnected() || directPads_.AnyConnected()) {
      timeoutMs = std::min(timeoutMs, kPadPollMs);
    }
    MsgWaitForMultipleObjectsEx(0, nullptr, timeoutMs, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
  }
  DrainMessages();
  PollPads();
  return true;
}

void Win32Port::DrainMessages() {
  MSG message{};
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE) != 0) {
    if (message.message == WM_QUIT) {
      HandOver(WindowEvent::kClose);
      continue;
    }
    // No TranslateMessage: the game takes keys, never characters, and Alt+Enter then makes no
    // WM_SYSCHAR, whose unhandled menu key would beep.
    DispatchMessageW(&message);
  }
}

void Win32Port::PollPads() {
  std::vector<PadEvent> events = pads_.Poll();
  const std::vector<PadEvent> direct = directPads_.Poll(window_);
  events.insert(events.end(), direct.begin(), direct.end());
  for (const PadEvent& event : events) {
    if (to_ != nullptr) {
      to_->Pad(event);
    }
  }
  for (int n = pads_.TakeStartPresses() + directPads_.TakeStartPresses(); n > 0; --n) {
    if (to_ != nullptr) {
      to_->ShellKeyPressed(ShellKey::kPause);
    }
  }
}

bool Win32Port::SetFullscreen(bool on) {
  if (on == fullscreen_) {
    return false;
  }
  if (on) {
    windowed_.length = sizeof(windowed_);
    GetWindowPlacement(window_, &windowed_);
    MONITORINFO info{};
    info.cbSize = sizeof(info);
    GetMonitorInfoW(MonitorFromWindow(window_, MONITOR_DEFAULTTONEAREST), &info);
    const RECT& m = info.rcMonitor;
    SetWindowLongPtrW(window_, GWL_STYLE, WS_POPUP | WS_VISIBLE);
    SetWindowPos(window_, HWND_TOP, m.left, m.top, m.right - m.left, m.bottom - m.top,
                 SWP_FRAMECHANGED | SWP_NOOWNERZORDER);
  } else {
    SetWindowLongPtrW(window_, GWL_STYLE, kWindowedStyle | WS_VISIBLE);
    SetWindowPlacement(window_, &windowed_);
    SetWindowPos(window_, nullptr, 0, 0, 0, 0,
                 SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOOWNERZORDER);
  }
  fullscreen_ = on;
  presenter_.Reset();
  return true;
}

bool Win32Port::MessageBox(const std::string& text, const std::string& title) {
  HWND owner = shown_ ? window_ : nullptr;
  if (MessageBoxW(owner, Widen(text).c_str(), Widen(title).c_str(), MB_OK | MB_ICONWARNING) == 0) {
    std::fprintf(stderr, "%s: %s\n", OneLine(title).c_str(), OneLine(text).c_str());
  }
  return false;
}

std::unique_ptr<MediaSoundCues> Win32Port::OpenSound() {
  WaveOutCueBackend* backend = nullptr;
  std::unique_ptr<MediaSoundCues> cues = CreateWaveOutSoundCues(&backend);
  audio_ = backend;
  return cues;
}

std::optional<std::string> Win32Port::Environment(const char* name) {
  return EnvironmentValue(Widen(name).c_str());
}

LRESULT CALLBACK Win32Port::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    // NOLINTNEXTLINE(performance-no-int-to-ptr): the message carries a pointer as LPARAM
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  // NOLINTNEXTLINE(performance-no-int-to-ptr): the window keeps its port as user data
  auto* self = reinterpret_cast<Win32Port*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (self == nullptr || self->window_ != window) {
    return DefWindowProcW(window, message, wParam, lParam);
  }
  return self->Handle(message, wParam, lParam);
}

LRESULT Win32Port::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CLOSE:
      HandOver(WindowEvent::kClose);
      return 0;
    case WM_PAINT:
      // Painted from the bitmap as it stands, so a sleeping game stays visible without the form
      // being drawn anew in the middle of a frame.
      if (!presenter_.Paint(window_) && shown_) {
        presenter_.Reset();
        HandOver(WindowEvent::kPictureLost);
      }
      return 0;
    case WM_ERASEBKGND:
      return 1;  // every pixel is painted
    case WM_SIZE:
      if (wParam != SIZE_MINIMIZED) {
        presenter_.Reset();
        if (shown_) {
          HandOver(WindowEvent::kPictureLost);
          // What was drawn while the window is still being reconfigured may land on a surface
          // the system then replaces: a paint once it has settled sends the bitmap again.
          InvalidateRect(window_, nullptr, FALSE);
        }
      }
      return 0;
    case WM_DPICHANGED: {
      // Moved to a monitor of another density: the window takes that monitor's scale, with the
      // system's suggested place for its corner.
      // NOLINTNEXTLINE(performance-no-int-to-ptr): the message carries a pointer as LPARAM
      const auto* suggested = reinterpret_cast<const RECT*>(lParam);
      if (!fullscreen_) {
        scale_ = ScaleForMonitor();
        const SIZE size = WindowSizeFor(scale_);
        SetWindowPos(window_, nullptr, suggested->left, suggested->top, size.cx, size.cy,
                     SWP_NOZORDER | SWP_NOACTIVATE);
      }
      presenter_.Reset();
      return 0;
    }
    case WM_GETMINMAXINFO: {
      // Below the frame at 1x the picture would be cut; larger sizes show it at the largest
      // whole scale that fits, centred on black.
      // NOLINTNEXTLINE(performance-no-int-to-ptr): the message carries a pointer as LPARAM
      auto* limits = reinterpret_cast<MINMAXINFO*>(lParam);
      const SIZE smallest = WindowSizeFor(1);
      limits->ptMinTrackSize = {smallest.cx, smallest.cy};
      return 0;
    }
    case WM_ACTIVATE:
      if (LOWORD(wParam) == WA_INACTIVE) {
        HandOver(WindowEvent::kFocusLost);
        ReleaseHeldKeys();
      } else {
        HandOver(WindowEvent::kFocusGained);
      }
      return 0;
    case WM_SYSCOMMAND:
      // Alt or F10 alone would enter the window menu's modal loop, which freezes the game.
      if ((wParam & 0xFFF0U) == SC_KEYMENU) {
        return 0;
      }
      break;
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
      HandleKey(message, wParam, lParam);
      if (message == WM_SYSKEYDOWN && wParam == VK_F4) {
        break;  // Alt+F4 closes, through the default handling
      }
      return 0;
    case WM_MOUSEMOVE:
      HandleMouse(RawInput::Kind::kMouseMove, lParam);
      return 0;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
      HandleMouse(RawInput::Kind::kMouseDown, lParam);
      return 0;
    case WM_DROPFILES:
      // NOLINTNEXTLINE(performance-no-int-to-ptr): the message carries the drop as WPARAM
      HandDropOver(reinterpret_cast<HDROP>(wParam));
      return 0;
    case WM_DEVICECHANGE:
      // A pad may have come or gone (a HID interface arrived or left, or the system's devices
      // changed): ask the empty slots again and look for DirectInput pads anew.
      if (wParam == DBT_DEVICEARRIVAL || wParam == DBT_DEVICEREMOVECOMPLETE ||
          wParam == DBT_DEVNODES_CHANGED) {
        pads_.Rescan();
        directPads_.Rescan();
      }
      break;
    default:
      break;
  }
  return DefWindowProcW(window_, message, wParam, lParam);
}

void Win32Port::HandleKey(UINT message, WPARAM wParam, LPARAM lParam) {
  if (to_ == nullptr) {
    return;
  }
  const KeyMessage key = ReadKeyMessage(message, wParam, lParam);
  if (TogglesFullscreen(key)) {
    to_->FullscreenKeyPressed();
    return;
  }
  if (IsShellKey(key)) {
    if (const std::optional<ShellKey> shell = ShellKeyPressed(key)) {
      to_->ShellKeyPressed(*shell);
    }
    return;  // the shell's own keys, never the game's
  }
  if (const std::optional<RawInput> input = KeyInput(key)) {
    HandOver(*input);
  }
}

void Win32Port::HandleMouse(RawInput::Kind kind, LPARAM lParam) {
  const Point client{static_cast<short>(LOWORD(static_cast<DWORD_PTR>(lParam))),
                     static_cast<short>(HIWORD(static_cast<DWORD_PTR>(lParam)))};
  if (const std::optional<RawInput> input =
          MouseInput(kind, presenter_.CurrentPlacement(), client)) {
    HandOver(*input);
  }
}

void Win32Port::HandOver(const RawInput& input) {
  if (to_ == nullptr) {
    return;
  }
  if (input.kind == RawInput::Kind::kKeyDown) {
    heldKeys_.insert(input.key);
  } else if (input.kind == RawInput::Kind::kKeyUp) {
    heldKeys_.erase(input.key);
  }
  to_->Input(input);
}

void Win32Port::HandOver(WindowEvent event) {
  closeSeen_ = closeSeen_ || event == WindowEvent::kClose;
  if (to_ != nullptr) {
    to_->Window(event);
  }
}

void Win32Port::HandDropOver(HDROP drop) {
  // Each file in the order Explorer gives them; the shell plays the first.
  const UINT count = DragQueryFileW(drop, 0xFFFFFFFFU, nullptr, 0);
  for (UINT i = 0; i < count && to_ != nullptr; ++i) {
    const UINT length = DragQueryFileW(drop, i, nullptr, 0);
    std::wstring name(length + 1, L'\0');
    if (DragQueryFileW(drop, i, name.data(), length + 1) == length) {
      name.resize(length);
      to_->FileDropped(std::filesystem::path(name));
    }
  }
  DragFinish(drop);
}

void Win32Port::ReleaseHeldKeys() {
  const std::set<int> held = heldKeys_;
  for (const int key : held) {
    HandOver({RawInput::Kind::kKeyUp, key, {}, 0});
  }
}

}  // namespace sorvane
