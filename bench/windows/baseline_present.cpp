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

namespace {

constexpr int kWidth = 422;
constexpr int kHeight = 217;

struct Box {
  int x;
  int y;
  int w;
  int h;
};

class Canvas {
 public:
  Canvas(uint32_t* pixels, int pitch, int scale, int offsetX, int offsetY)
      : pixels_(pixels), pitch_(pitch), scale_(scale), ox_(offsetX), oy_(offsetY) {}

  // A logical box filled, or only its outline, in screen pixels.
  void Fill(Box b, uint32_t colour) {
    for (int y = b.y * scale_; y < (b.y + b.h) * scale_; ++y) {
      std::fill_n(pixels_ + static_cast<ptrdiff_t>(oy_ + y) * pitch_ +
                      static_cast<ptrdiff_t>(ox_ + b.x * scale_),
                  b.w * scale_, colour);
    }
  }
  void Outline(Box b, uint32_t colour) {
    Fill({b.x, b.y, b.w, 1}, colour);
    Fill({b.x, b.y + b.h - 1, b.w, 1}, colour);
    Fill({b.x, b.y, 1, b.h}, colour);
    Fill({b.x + b.w - 1, b.y, 1, b.h}, colour);
  }
  RECT Screen(Box b) const {
    return {ox_ + b.x * scale_, oy_ + b.y * scale_, ox_ + (b.x + b.w) * scale_,
            oy_ + (b.y + b.h) * scale_};
  }

 private:
  uint32_t* pixels_;
  int pitch_;
  int scale_;
  int ox_;
  int oy_;
};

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
  Canvas canvas(static_cast<uint32_t*>(bits), width, scale, 0, 0);
  const uint32_t black = 0x000000U;
  const uint32_t grey = 0xC0C0C0U;
  const uint32_t white = 0xFFFFFFU;
  const uint32_t blue = 0x0000FFU;
  canvas.Fill({0, 0, kWidth, kHeight}, black);
  ShowWindow(window, SW_SHOWNORMAL);
  HDC windowDc = GetDC(window);
  BitBlt(windowDc, 0, 0, width, height, memory, 0, 0, SRCCOPY);
  GdiFlush();
  const std::chrono::duration<double, std::milli> firstFrame =
      std::chrono::steady_clock::now() - started;
  std::fprintf(stderr, "baseline: first frame presented after %.1f ms\n", firstFrame.count());

  // The frames are paced by 20 ms sleeps on the fine system timer, as a run of the game is.
  timeBeginPeriod(1);
  Box figure{8 + 100, 8 + 150, 16, 24};
  std::vector<Box> icicles;
  icicles.reserve(12);
  for (int i = 0; i < 12; ++i) {
    icicles.push_back({8 + 10 + i * 24, 8 + (i * 37) % 150, 6, 14});
  }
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
    rects.clear();
    // The figure walks right by a pixel and back across the field.
    canvas.Fill(figure, black);
    const Box before = figure;
    figure.x = 8 + 100 + (n % 120);
    canvas.Fill(figure, white);
    rects.push_back(canvas.Screen({std::min(before.x, figure.x), figure.y,
                                   figure.w + std::abs(figure.x - before.x), figure.h}));
    // The icicles fall two pixels a frame, from the top again at the floor.
    for (Box& icicle : icicles) {
      canvas.Outline(icicle, black);
      const int top = icicle.y;
      icicle.y = icicle.y + 2 > 8 + 185 - icicle.h ? 8 : icicle.y + 2;
      canvas.Outline(icicle, blue);
      const int first = std::min(top, icicle.y);
      const int last = std::max(top, icicle.y) + icicle.h;
      rects.push_back(canvas.Screen({icicle.x, first, icicle.w, last - first}));
    }
    // Two status labels change: bars stand in for their digits.
    for (int label = 0; label < 2; ++label) {
      const Box box{320, 24 + label * 24, 97, 17};
      canvas.Fill(box, grey);
      for (int digit = 0; digit < 4; ++digit) {
        canvas.Fill({box.x + 4 + digit * 8, box.y + 3, 5, 3 + (n + digit + label) % 10}, black);
      }
      rects.push_back(canvas.Screen(box));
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
