// Making, selecting and releasing the DIB section.
#include "platform/win32/dib_bitmap.h"

namespace sorvane {

// GDI does not delete a bitmap that is still selected into a DC, so the DC's first bitmap goes
// back in before ours is deleted.
DibBitmap::~DibBitmap() {
  if (dc_ == nullptr) {
    return;
  }
  if (oldBitmap_ != nullptr) {
    SelectObject(dc_, oldBitmap_);
  }
  if (bitmap_ != nullptr) {
    DeleteObject(bitmap_);
  }
  DeleteDC(dc_);
}

bool DibBitmap::Make(int width, int height) {
  if (dc_ == nullptr) {
    return false;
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
  // Selecting the new bitmap takes the old one out of the DC, which lets it be deleted below. Only
  // the first call stores what it displaced: the DC's own bitmap, kept for the destructor.
  HGDIOBJ previous = SelectObject(dc_, bitmap);
  if (bitmap_ == nullptr) {
    oldBitmap_ = previous;
  } else {
    DeleteObject(bitmap_);
  }
  bitmap_ = bitmap;
  bits_ = static_cast<uint32_t*>(bits);
  width_ = width;
  height_ = height;
  return true;
}

}  // namespace sorvane
