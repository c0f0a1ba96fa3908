// The DIB presenter's bitmap: made at the target's size, painted by the shell, its rectangles
// copied to the target.
#include "platform/win32/dib_presenter.h"

#include <algorithm>

namespace sorvane {
namespace {

// The 32-bit layout of a DIB section: 0x00RRGGBB, blue in the lowest byte.
constexpr PixelLayout kDibLayout{16, 8, 0, 0};

}  // namespace

SIZE WindowDibTarget::Size() {
  RECT client{};
  GetClientRect(window_, &client);
  return {client.right - client.left, client.bottom - client.top};
}

// Acquire sets the placement before it tries the bitmap, so the answer fits the current client
// size even when no bitmap could be made; valid_ then stays false and the next call tries again.
const Placement& DibPresenter::CurrentPlacement() {
  if (!valid_) {
    Acquire();
  }
  return placement_;
}

bool DibPresenter::Acquire() {
  const SIZE size = target_.Size();
  // A minimized window has an empty client area, and a DIB section cannot have a side of 0.
  const int width = std::max<int>(1, size.cx);
  const int height = std::max<int>(1, size.cy);
  placement_ = Placement::Fit({width, height}, {width, height}, {kClientWidth, kClientHeight});
  if (!bitmap_.Make(width, height)) {
    return false;
  }
  std::fill_n(bitmap_.Bits(), static_cast<size_t>(width) * static_cast<size_t>(height),
              0U);  // the letterbox
  valid_ = true;
  fresh_ = true;
  return true;
}

std::optional<Canvas> DibPresenter::BeginPaint() {
  if (!valid_ && !Acquire()) {
    return std::nullopt;
  }
  return Canvas{{bitmap_.Bits(), placement_.drawable.width, placement_.drawable},
                kDibLayout,
                placement_,
                &text_.AtScale(placement_.scale),
                fresh_};
}

bool DibPresenter::Send(std::span<const Rect> areas, bool whole) {
  if (areas.empty() && !whole) {
    return valid_;
  }
  // GDI may hold drawing calls back in a batch; they must be done before the pixels are next
  // touched directly through Bits().
  GdiFlush();
  fresh_ = false;
  HDC targetDc = target_.GetDc();
  if (targetDc == nullptr) {
    return valid_;  // the bitmap holds the frame: the next WM_PAINT shows it
  }
  if (whole) {
    BitBlt(targetDc, 0, 0, placement_.drawable.width, placement_.drawable.height, bitmap_.Dc(), 0,
           0, SRCCOPY);
  } else {
    const int s = placement_.scale;
    for (const Rect& area : areas) {
      // Bitmap and target share their coordinates, so one x and y serve both. With scale 2 and
      // offset 10, an area at x 5 and 8 wide is copied from pixel 20, 16 wide.
      const int x = placement_.offset.x + area.x * s;
      const int y = placement_.offset.y + area.y * s;
      BitBlt(targetDc, x, y, area.width * s, area.height * s, bitmap_.Dc(), x, y, SRCCOPY);
    }
  }
  target_.ReleaseDc(targetDc);
  return valid_;
}

bool DibPresenter::Paint(HWND window) {
  PAINTSTRUCT paint{};
  // BeginPaint marks the dirty region as painted, so a stale bitmap must still leave something
  // there: black, until the caller presents a frame.
  HDC windowDc = ::BeginPaint(window, &paint);
  if (windowDc == nullptr) {
    return valid_;
  }
  const RECT& r = paint.rcPaint;
  if (valid_) {
    BitBlt(windowDc, r.left, r.top, r.right - r.left, r.bottom - r.top, bitmap_.Dc(), r.left, r.top,
           SRCCOPY);
  } else {
    FillRect(windowDc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  }
  EndPaint(window, &paint);
  return valid_;
}

}  // namespace sorvane
