// A 32-bit top-down DIB section selected into a memory DC of its own: the scaled frame and the
// text renderer's lines are both drawn into one.
#pragma once

#include <windows.h>

#include <cstdint>

namespace sorvane {

class DibBitmap {
 public:
  DibBitmap() : dc_(CreateCompatibleDC(nullptr)) {}
  ~DibBitmap();
  DibBitmap(const DibBitmap&) = delete;
  DibBitmap& operator=(const DibBitmap&) = delete;

  // Null when the system gave no DC; then no bitmap can be made either.
  HDC Dc() const { return dc_; }
  // The pixels, 0x00RRGGBB, top row first, Width() to a row; null before the first Make.
  uint32_t* Bits() const { return bits_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  // Replaces the bitmap with one of width x height, its pixels undefined; false, the old one
  // kept, when it cannot be made.
  bool Make(int width, int height);

 private:
  HDC dc_;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ oldBitmap_ = nullptr;
  uint32_t* bits_ = nullptr;
  int width_ = 0;
  int height_ = 0;
};

}  // namespace sorvane
