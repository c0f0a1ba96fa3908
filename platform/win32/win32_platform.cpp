// Win32 message handling around the game's blocking calls: input is queued for DoEvents, while
// paints are served from the scaled bitmap, the fullscreen key is served and a close request is
// noticed at once, even inside a Sleep.
#include "platform/win32/win32_platform.h"

#include <mmsystem.h>

#include <algorithm>
#include <cstdio>
#include <span>

#include "platform/common/printable.h"
#include "platform/win32/wide_text.h"

namespace sorvane {
namespace {

constexpr const wchar_t* kWindowClass = L"Sorvane";
constexpr DWORD kWindowedStyle = WS_OVERLAPPEDWINDOW;
// XInput cannot wake a wait: while a pad is plugged in the waits are cut into slices this long.
constexpr DWORD kPadPollMs = 10;
// The icon resource's id (sorvane.rc).
constexpr WORD kIconResource = 1;

// The 32-bit layout of a DIB section: 0x00RRGGBB, blue in the lowest byte.
constexpr PixelLayout kDibLayout{16, 8, 0, 0};

uint64_t NowMicros() {
  return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(
                                   std::chrono::steady_clock::now().time_since_epoch())
                                   .count());
}

// Line breaks would split the one stderr line a failed message box leaves behind.
std::string OneLine(std::string text) {
  std::replace_if(
      text.begin(), text.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
  return text;
}

std::optional<std::string> Environment(const wchar_t* name) {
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

// ---- DibPresenter ----

DibPresenter::~DibPresenter() {
  if (dc_ != nullptr) {
    SelectObject(dc_, oldBitmap_);
    DeleteDC(dc_);
  }
  if (bitmap_ != nullptr) {
    DeleteObject(bitmap_);
  }
}

const Placement& DibPresenter::CurrentPlacement(HWND window) {
  if (!valid_) {
    Acquire(window);
  }
  return placement_;
}

bool DibPresenter::Acquire(HWND window) {
  RECT client{};
  GetClientRect(window, &client);
  const int width = std::max<int>(1, client.right - client.left);
  const int height = std::max<int>(1, client.bottom - client.top);
  // The client area is in real pixels (the program is DPI aware): window and drawable agree.
  placement_ = Placement::Fit({width, height}, {width, height}, {kClientWidth, kClientHeight});
  if (dc_ == nullptr) {
    dc_ = CreateCompatibleDC(nullptr);
    if (dc_ == nullptr) {
      return false;
    }
  }
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // top row first, as the frame's rows
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (bitmap == nullptr) {
    return false;
  }
  HGDIOBJ previous = SelectObject(dc_, bitmap);
  if (bitmap_ == nullptr) {
    oldBitmap_ = previous;
  } else {
    DeleteObject(bitmap_);
  }
  bitmap_ = bitmap;
  bits_ = static_cast<uint32_t*>(bits);
  std::fill_n(bits_, static_cast<size_t>(width) * static_cast<size_t>(height), 0U);  // letterbox
  shown_.pixels.pixels.clear();  // nothing of the frame is in the new bitmap yet
  shown_.text.clear();
  valid_ = true;
  return true;
}

bool DibPresenter::Present(HWND window, const OutputFrame& frame) {
  bool whole = false;
  if (!valid_) {
    if (!Acquire(window)) {
      return false;
    }
    whole = true;
  }
  const std::vector<Rect> areas = ChangedOutputAreas(shown_, frame);
  if (areas.empty()) {
    return false;
  }
  const int s = placement_.scale;
  const PixelTarget target{bits_, placement_.drawable.width, placement_.drawable};
  TextRenderer& text = text_.AtScale(s);
  for (const Rect& area : areas) {
    PaintOutputArea(frame, area, s, placement_.offset, kDibLayout, target, text);
  }
  GdiFlush();
  KeepShown(frame, areas, shown_);  // all of it after Acquire emptied shown_
  HDC windowDc = GetDC(window);
  if (windowDc == nullptr) {
    return false;
  }
  if (whole) {
    BitBlt(windowDc, 0, 0, placement_.drawable.width, placement_.drawable.height, dc_, 0, 0,
           SRCCOPY);
  } else {
    for (const Rect& area : areas) {
      const int x = placement_.offset.x + area.x * s;
      const int y = placement_.offset.y + area.y * s;
      BitBlt(windowDc, x, y, area.width * s, area.height * s, dc_, x, y, SRCCOPY);
    }
  }
  ReleaseDC(window, windowDc);
  return true;
}

bool DibPresenter::Paint(HWND window) {
  PAINTSTRUCT paint{};
  HDC windowDc = BeginPaint(window, &paint);
  if (windowDc == nullptr) {
    return valid_;
  }
  const RECT& r = paint.rcPaint;
  if (valid_) {
    BitBlt(windowDc, r.left, r.top, r.right - r.left, r.bottom - r.top, dc_, r.left, r.top,
           SRCCOPY);
  } else {
    FillRect(windowDc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  }
  EndPaint(window, &paint);
  return valid_;
}

// ---- Win32Platform ----

Win32Platform::Win32Platform(HINSTANCE instance, const ShellSettings& settings,
                             std::optional<std::filesystem::path> dataDir)
    : instance_(instance),
      bigIcon_(ProgramIcon(instance, SM_CXICON, SM_CYICON)),
      smallIcon_(ProgramIcon(instance, SM_CXSMICON, SM_CYSMICON)),
      controls_(settings),
      startFullscreen_(settings.fullscreen) {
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
  // Sized and centred once the window exists, at the DPI of the monitor it is on.
  const SIZE size = WindowSizeFor(scale_);
  SetWindowPos(window_, nullptr, work.left + (work.right - work.left - size.cx) / 2,
               work.top + (work.bottom - work.top - size.cy) / 2, size.cx, size.cy,
               SWP_NOZORDER | SWP_NOACTIVATE);
  directories_ = ProgramDirectories();
  // A save waiting for the lock ends with the program: the peek hands a close sent to the
  // window to it, and one posted (taskkill) waits in the queue.
  scores_.endAsked = [this] {
    MSG message{};
    return PeekMessageW(&message, nullptr, WM_CLOSE, WM_CLOSE, PM_NOREMOVE) != 0 ||
           queue_.CloseRequested();
  };
  if (dataDir) {
    directories_.data = *dataDir;
  }

  if (const std::optional<std::string> tracePath = Environment(L"SORVANE_TRACE_FRAMES");
      tracePath && !tracePath->empty()) {
    frameTrace_ = std::make_unique<FrameTrace>(*tracePath);
    if (!frameTrace_->Active()) {
      std::fprintf(stderr, "sorvane: cannot write the frame trace to %s\n",
                   Printable(*tracePath).c_str());
      frameTrace_.reset();
    }
  }
}

Win32Platform::~Win32Platform() {
  frameTrace_.reset();
  UseFineTimer(false);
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

SIZE Win32Platform::WindowSizeFor(int scale) const {
  RECT rect{0, 0, kClientWidth * scale, kClientHeight * scale};
  AdjustForDpi(rect, kWindowedStyle, DpiOf(window_));
  return {rect.right - rect.left, rect.bottom - rect.top};
}

int Win32Platform::ScaleForMonitor() const {
  const RECT work = WorkAreaOf(MonitorFromWindow(window_, MONITOR_DEFAULTTONEAREST));
  return ChooseWindowScale({work.right - work.left, work.bottom - work.top},
                           {kClientWidth, kClientHeight});
}

void Win32Platform::ShowWindow() {
  if (form_ != nullptr) {
    shownCaption_ = form_->caption;
    SetWindowTextW(window_, Widen(shownCaption_).c_str());
  }
  ::ShowWindow(window_, SW_SHOWNORMAL);
  shown_ = true;
  if (startFullscreen_) {
    SetFullscreen(true);
  }
  ResetPicture();
  Repaint();
  if (!JapaneseFontInstalled()) {
    MessageBox(
        "No Japanese font is installed, so the labels cannot show their text. The game runs "
        "on without it.",
        shownCaption_.empty() ? "Sorvane" : shownCaption_);
  }
}

void Win32Platform::UseFineTimer(bool on) {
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

bool Win32Platform::Sleep(int ms) {
  // Frame pauses of a run need the fine timer: the normal tick is 15.6 ms, the frames 20 ms.
  UseFineTimer(RunActive());
  LARGE_INTEGER frequency{};
  LARGE_INTEGER start{};
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&start);
  // The deadline is kept in counter ticks: waits are in whole milliseconds, and a frame pause
  // must never come out shorter than asked.
  const long long deadline =
      start.QuadPart + static_cast<long long>(std::max(ms, 0)) * frequency.QuadPart / 1000;
  while (!queue_.CloseRequested()) {
    LARGE_INTEGER now{};
    QueryPerformanceCounter(&now);
    if (now.QuadPart >= deadline) {
      return false;
    }
    const long long remainingMs =
        ((deadline - now.QuadPart) * 1000 + frequency.QuadPart - 1) / frequency.QuadPart;
    Wait(static_cast<DWORD>(std::max<long long>(remainingMs, 1)));
  }
  return true;
}

void Win32Platform::Wait(DWORD timeoutMs) {
  if (pads_.AnyConnected()) {
    timeoutMs = std::min(timeoutMs, kPadPollMs);
  }
  MsgWaitForMultipleObjectsEx(0, nullptr, timeoutMs, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
  DrainMessages();
  PollPads();
}

void Win32Platform::DrainMessages() {
  MSG message{};
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE) != 0) {
    if (message.message == WM_QUIT) {
      queue_.RequestClose();
      continue;
    }
    // No TranslateMessage: the game takes keys, never characters, and Alt+Enter then makes no
    // WM_SYSCHAR, whose unhandled menu key would beep.
    DispatchMessageW(&message);
  }
}

void Win32Platform::PollPads() {
  for (const PadEvent& event : pads_.Poll()) {
    for (const RawInput& input : padInput_.Read(event)) {
      Queue(input);
    }
  }
  for (int n = pads_.TakeStartPresses(); n > 0; --n) {
    controls_.PressAndApply(ShellKey::kPause, RunActive());
  }
}

void Win32Platform::PumpEvents() {
  DrainMessages();
  PollPads();
  HoldWhilePaused();
  Repaint();
}

void Win32Platform::HoldWhilePaused() {
  if (!RunActive()) {
    controls_.RunEnded();  // a pause key pressed as the run ended holds no later run
    return;
  }
  if (!HoldAsked() || queue_.CloseRequested()) {
    return;
  }
  // Input keeps being queued meanwhile and reaches the game after the pause.
  paused_ = true;
  Repaint();
  while (HoldAsked() && !queue_.CloseRequested()) {
    Wait(INFINITE);  // the focus coming back and the pause key are messages (or pad polls)
  }
  paused_ = false;
}

std::optional<FormEvent> Win32Platform::NextEvent() { return queue_.Next(form_, RunActive()); }

void Win32Platform::WaitForEvents() {
  // The handlers of the last events (the menu's hover frames) are shown before blocking.
  Repaint();
  UseFineTimer(false);
  while (!queue_.Deliverable()) {
    Wait(INFINITE);
  }
}

void Win32Platform::Refresh() {
  Repaint();
  if (frameTrace_) {
    frameTrace_->Record(NowMicros());
  }
}

void Win32Platform::SetFullscreen(bool on) {
  if (on == fullscreen_) {
    return;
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
  ResetPicture();
  if (shown_) {
    Repaint();
  }
}

void Win32Platform::MessageBox(const std::string& text, const std::string& title) {
  HWND owner = shown_ ? window_ : nullptr;
  if (MessageBoxW(owner, Widen(text).c_str(), Widen(title).c_str(), MB_OK | MB_ICONWARNING) == 0) {
    std::fprintf(stderr, "%s: %s\n", OneLine(title).c_str(), OneLine(text).c_str());
  }
}

void Win32Platform::EndProgram() { throw ProgramExit{0}; }

LRESULT CALLBACK Win32Platform::WindowProc(HWND window, UINT message, WPARAM wParam,
                                           LPARAM lParam) {
  if (message == WM_NCCREATE) {
    // NOLINTNEXTLINE(performance-no-int-to-ptr): the message carries a pointer as LPARAM
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  // NOLINTNEXTLINE(performance-no-int-to-ptr): the window keeps its platform as user data
  auto* self = reinterpret_cast<Win32Platform*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (self == nullptr || self->window_ != window) {
    return DefWindowProcW(window, message, wParam, lParam);
  }
  return self->Handle(message, wParam, lParam);
}

LRESULT Win32Platform::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CLOSE:
      queue_.RequestClose();
      return 0;
    case WM_PAINT:
      // Painted from the bitmap as it stands, so a sleeping game stays visible without the form
      // being drawn anew in the middle of a frame.
      if (!presenter_.Paint(window_) && shown_) {
        ResetPicture();
        Repaint();
      }
      return 0;
    case WM_ERASEBKGND:
      return 1;  // every pixel is painted
    case WM_SIZE:
      if (wParam != SIZE_MINIMIZED) {
        ResetPicture();
        if (shown_) {
          Repaint();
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
      ResetPicture();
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
        focusLost_ = true;
        ReleaseHeldKeys();
      } else {
        focusLost_ = false;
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
    case WM_DEVICECHANGE:
      pads_.Rescan();  // a pad may have come: ask the empty slots again
      break;
    default:
      break;
  }
  return DefWindowProcW(window_, message, wParam, lParam);
}

void Win32Platform::HandleKey(UINT message, WPARAM wParam, LPARAM lParam) {
  const KeyMessage key = ReadKeyMessage(message, wParam, lParam);
  if (TogglesFullscreen(key)) {
    SetFullscreen(!fullscreen_);
    controls_.KeepFullscreen(fullscreen_);
    return;
  }
  if (IsShellKey(key)) {
    if (const std::optional<ShellKey> shell = ShellKeyPressed(key)) {
      controls_.PressAndApply(*shell, RunActive());
    }
    return;  // the shell's own keys, never the game's
  }
  if (const std::optional<RawInput> input = KeyInput(key)) {
    Queue(*input);
  }
}

void Win32Platform::HandleMouse(RawInput::Kind kind, LPARAM lParam) {
  const Point client{static_cast<short>(LOWORD(static_cast<DWORD_PTR>(lParam))),
                     static_cast<short>(HIWORD(static_cast<DWORD_PTR>(lParam)))};
  if (const std::optional<RawInput> input =
          MouseInput(kind, presenter_.CurrentPlacement(window_), client)) {
    Queue(*input);
  }
}

void Win32Platform::Queue(const RawInput& input) {
  if (input.kind == RawInput::Kind::kKeyDown) {
    heldKeys_.insert(input.key);
  } else if (input.kind == RawInput::Kind::kKeyUp) {
    heldKeys_.erase(input.key);
  }
  queue_.Push(input);
}

void Win32Platform::ReleaseHeldKeys() {
  const std::set<int> held = heldKeys_;
  for (const int key : held) {
    Queue({RawInput::Kind::kKeyUp, key, {}, 0});
  }
}

void Win32Platform::ResetPicture() {
  presenter_.Reset();
  shownSignature_.reset();
}

void Win32Platform::Repaint() {
  if (form_ == nullptr || !shown_) {
    return;
  }
  if (form_->caption != shownCaption_) {
    shownCaption_ = form_->caption;
    SetWindowTextW(window_, Widen(shownCaption_).c_str());
  }
  FormSignature signature = SignatureOf(*form_);
  if (signature == shownSignature_ && paused_ == shownPaused_) {
    return;
  }
  composer_.Update(*form_, paused_, signature);  // the presenter finds what changed itself
  const bool presented = presenter_.Present(window_, composer_.Frame());
  if (presenter_.Valid()) {
    shownSignature_ = std::move(signature);
    shownPaused_ = paused_;
  }
  if (presented && traceSince_) {
    const std::chrono::duration<double, std::milli> elapsed =
        std::chrono::steady_clock::now() - *traceSince_;
    std::fprintf(stderr, "sorvane: first frame presented after %.1f ms\n", elapsed.count());
    traceSince_.reset();
  }
}

}  // namespace sorvane
