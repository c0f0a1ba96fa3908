// The Win32 port's screen: the scaled frame and its text painted into a DIB of the client
// area's size, the painted rectangles copied from it to the window.
#pragma once

#include <windows.h>

#include <optional>
#include <span>

#include "platform/common/port.h"
#include "platform/win32/dib_bitmap.h"
#include "platform/win32/gdi_text_renderer.h"

namespace sorvane {

// Where a presenter's bitmap is copied to: the window's client area, or in the suites a bitmap.
class DibTarget {
 public:
  virtual ~DibTarget() = default;
  // In real pixels (the program is DPI aware: window and drawable agree).
  virtual SIZE Size() = 0;
  // A DC drawing on the target, handed back to ReleaseDc; null when the system gives none now.
  virtual HDC GetDc() = 0;
  virtual void ReleaseDc(HDC dc) = 0;
};

// The client area of a window, made after the presenter (hence the reference).
class WindowDibTarget final : public DibTarget {
 public:
  explicit WindowDibTarget(HWND& window) : window_(window) {}
  SIZE Size() override;
  HDC GetDc() override { return ::GetDC(window_); }
  void ReleaseDc(HDC dc) override { ::ReleaseDC(window_, dc); }

 private:
  HWND& window_;
};

// The scaled frame in a 32-bit bitmap of the target's size; the window is painted from it, so an
// uncovered window is repainted without composing anything.
class DibPresenter final : public Screen {
 public:
  DibPresenter(ScaledGdiText& text, DibTarget& target) : text_(text), target_(target) {}

  std::optional<Canvas> BeginPaint() override;
  bool Send(std::span<const Rect> areas, bool whole) override;
  // Paints the part of the window that needs it from the bitmap (WM_PAINT). False when the
  // bitmap is stale and the caller must present a whole frame.
  bool Paint(HWND window);
  // The client area's size or pixel density changed: the next paint redraws everything.
  void Reset() { valid_ = false; }

  // Where the frame lies in the client area, for mapping the mouse back to logical pixels.
  const Placement& CurrentPlacement();

 private:
  bool Acquire();

  ScaledGdiText& text_;
  DibTarget& target_;
  DibBitmap bitmap_;
  Placement placement_;
  bool valid_ = false;
  bool fresh_ = false;  // acquired and not yet sent
};

}  // namespace sorvane
