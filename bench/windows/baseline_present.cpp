// The Windows baseline for the play figures under Wine: a minimal Win32 program of ours that
// shows a 422 x 217 frame at the game's scale from a DIB section, as the Windows layer does, and
// changes, 50 times a second, what a run changes (a walking figure, a dozen falling icicle
// outlines and two labels), sending exactly the rectangles it changed with BitBlt and pumping
// its messages between frames; nothing of the game is in it. What it costs under Wine beside
// what the game costs is the floor of Wine itself.
//
// usage: baseline_present.exe [seconds]   (0 or none: until the window is closed)
// Prints "baseline: first frame presented after X ms" on stderr, as the game's start-up trace.
#include <windows.h>
// After windows.h, whose types it uses.
#include <mmsystem.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench/baseline_scene.h"

namespace {

using baseline::kHeight;
using baseline::kWidth;

bool closed = false;

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CLOSE:
      closed = true;
      return 0;
    case WM_ERASEBKGND:
      return 1;
    default:
      return DefWindowProcW(window, message, wParam, lParam);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const auto started = std::chrono::steady_clock::now();
  const int seconds = argc > 1 ? std::atoi(argv[1]) : 0;
  SetProcessDPIAware();
  HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof(windowClass);
  windowClass.style = CS_OWNDC;  // as the game's window: one DC for every frame
  windowClass.lpfnWndProc = WindowProc;
  windowClass.hInstance = instance;
  windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  windowClass.lpszClassName = L"baseline";
  RegisterClassExW(&windowClass);
  RECT work{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  const int scale = std::max(1, std::min<int>((work.right - work.left) * 3 / 4 / kWidth,
                                              (work.bottom - work.top) * 3 / 4 / kHeight));
  const int width = kWidth * scale;
  const int height = kHeight * scale;
  RECT frame{0, 0, width, height};
  AdjustWindowRectEx(&frame, WS_OVERLAPPEDWINDOW, FALSE, 0);
  HWND window = CreateWindowExW(0, L"baseline", L"baseline", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                                CW_USEDEFAULT, frame.right - frame.left, frame.bottom - frame.top,
                                nullptr, nullptr, instance, nullptr);
  if (window == nullptr) {
    std::fprintf(stderr, "baseline: no window\n");
    return 1;
  }
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // top-down
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HDC memory = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (bitmap == nullptr) {
    std::fprintf(stderr, "baseline: no bitmap\n");
    return 1;
  }
  SelectObject(memory, bitmap);
  baseline::Canvas canvas(static_cast<uint32_t*>(bits), width, scale, 0, 0);
  baseline::Scene scene(canvas, {0x000000U, 0xC0C0C0U, 0xFFFFFFU, 0x0000FFU});
  ShowWindow(window, SW_SHOWNORMAL);
  HDC windowDc = GetDC(window);
  BitBlt(windowDc, 0, 0, width, height, memory, 0, 0, SRCCOPY);
  GdiFlush();
  const std::chrono::duration<double, std::milli> firstFrame =
      std::chrono::steady_clock::now() - started;
  std::fprintf(stderr, "baseline: first frame presented after %.1f ms\n", firstFrame.count());

  // The frames are paced by 20 ms sleeps on the fine system timer, as a run of the game is.
  timeBeginPeriod(1);
  std::vector<baseline::Box> changed;
  std::vector<RECT> rects;
  const ULONGLONG end = seconds > 0 ? GetTickCount64() + static_cast<ULONGLONG>(seconds) * 1000 : 0;
  for (int n = 0; !closed; ++n) {
    MSG message{};
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE) != 0) {
      DispatchMessageW(&message);
    }
    if (closed || (end != 0 && GetTickCount64() >= end)) {
      break;
    }
    scene.Step(n, changed);
    rects.clear();
    for (const baseline::Box& b : changed) {
      rects.push_back({b.x, b.y, b.x + b.w, b.y + b.h});
    }
    GdiFlush();
    for (const RECT& r : rects) {
      BitBlt(windowDc, r.left, r.top, r.right - r.left, r.bottom - r.top, memory, r.left, r.top,
             SRCCOPY);
    }
    Sleep(20);
  }
  timeEndPeriod(1);
  ReleaseDC(window, windowDc);
  DestroyWindow(window);
  DeleteObject(bitmap);
  DeleteDC(memory);
  return 0;
}
