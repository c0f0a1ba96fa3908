// Pixel rules of the picture bitmaps: clipping, OR-blits, pen lines without their end point.
#include "toolkit/surface.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <limits>
#include <numbers>

#include "toolkit/numeric.h"

namespace sorvane {

Surface::Surface(int width, int height, Color background)
    : width_(width),
      height_(height),
      pixels_(static_cast<size_t>(width) * static_cast<size_t>(height), background),
      backColor_(background) {}

void PixelArea::Include(const PixelArea& other) {
  if (other.Empty()) {
    return;
  }
  if (Empty()) {
    *this = other;
    return;
  }
  left = std::min(left, other.left);
  top = std::min(top, other.top);
  right = std::max(right, other.right);
  bottom = std::max(bottom, other.bottom);
}

namespace {

int AreaOf(const PixelArea& a) { return (a.right - a.left) * (a.bottom - a.top); }

// The area of the smallest box holding both; neither may be empty.
int JoinedArea(const PixelArea& a, const PixelArea& b) {
  return (std::max(a.right, b.right) - std::min(a.left, b.left)) *
         (std::max(a.bottom, b.bottom) - std::min(a.top, b.top));
}

}  // namespace

void Surface::Touch(int left, int top, int right, int bottom) {
  ++generation_;
  const PixelArea box{std::max(left, 0), std::max(top, 0), std::min(right, width_),
                      std::min(bottom, height_)};
  if (box.Empty()) {
    return;
  }
  if (box == PixelArea{0, 0, width_, height_}) {
    changed_.clear();  // every earlier box lies inside
  }
  // Most strokes land on or beside the last ones (an outline's sides, a shape erased and drawn
  // a step further): such a stroke joins a kept box, the newest first, when the joined box is no
  // larger than the two together.
  for (size_t i = changed_.size(); i-- > 0;) {
    PixelArea& kept = changed_[i];
    if (JoinedArea(kept, box) <= AreaOf(kept) + AreaOf(box)) {
      kept.Include(box);
      return;
    }
  }
  changed_.push_back(box);
  if (changed_.size() <= kChangeBoxes) {
    return;
  }
  // One box too many: join the two that waste the fewest pixels together, the first such pair.
  const size_t count = changed_.size();
  std::array<int, kChangeBoxes + 1> areas{};
  for (size_t i = 0; i < count; ++i) {
    areas[i] = AreaOf(changed_[i]);
  }
  size_t keep = 0;
  size_t drop = 1;
  int leastWaste = std::numeric_limits<int>::max();
  for (size_t i = 0; i < count; ++i) {
    const PixelArea a = changed_[i];
    for (size_t j = i + 1; j < count; ++j) {
      const int waste = JoinedArea(a, changed_[j]) - areas[i] - areas[j];
      if (waste < leastWaste) {
        leastWaste = waste;
        keep = i;
        drop = j;
      }
    }
  }
  changed_[keep].Include(changed_[drop]);
  changed_.erase(changed_.begin() + static_cast<ptrdiff_t>(drop));
}

const std::vector<PixelArea>& Surface::TakeChangesSince(uint64_t generation) {
  taken_.clear();
  if (generation == changedFrom_) {
    taken_.swap(changed_);  // the record goes on in the room of the answer before
  } else if (generation != generation_) {
    taken_.push_back({0, 0, width_, height_});
  }
  changed_.clear();
  changedFrom_ = generation_;
  return taken_;
}

Color Surface::GetPixel(int x, int y) const {
  if (!Inside(x, y)) {
    return kClrInvalid;
  }
  return pixels_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)];
}

void Surface::SetPixel(int x, int y, Color c) {
  if (Inside(x, y)) {
    pixels_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)] = c;
    Touch(x, y, x + 1, y + 1);
  }
}

void Surface::MoveToEx(int x, int y) {
  penX_ = x;
  penY_ = y;
}

void Surface::LineTo(int x, int y) {
  PlotLine(penX_, penY_, x, y, foreColor_);
  penX_ = x;
  penY_ = y;
}

// Bresenham from (x1, y1) towards (x2, y2); the end point itself is left out.
void Surface::PlotLine(int x1, int y1, int x2, int y2, Color c) {
  const int dx = std::abs(x2 - x1);
  const int dy = -std::abs(y2 - y1);
  const int sx = x1 < x2 ? 1 : -1;
  const int sy = y1 < y2 ? 1 : -1;
  int err = dx + dy;
  // The bitmap is convex: when both ends lie inside, so does every point between them. Such a
  // line (most are) steps its pixel's place along, and takes a step along its longer axis each
  // time, so it ends after that many.
  if (Inside(x1, y1) && Inside(x2, y2)) {
    Color* at = pixels_.data() + static_cast<ptrdiff_t>(y1) * width_ + x1;
    const ptrdiff_t down = static_cast<ptrdiff_t>(sy) * width_;
    for (int steps = std::max(dx, -dy); steps > 0; --steps) {
      *at = c;
      const int e2 = 2 * err;
      if (e2 >= dy) {
        err += dy;
        at += sx;
      }
      if (e2 <= dx) {
        err += dx;
        at += down;
      }
    }
  } else {
    int x = x1;
    int y = y1;
    while (x != x2 || y != y2) {
      if (Inside(x, y)) {
        pixels_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)] = c;
      }
      const int e2 = 2 * err;
      if (e2 >= dy) {
        err += dy;
        x += sx;
      }
      if (e2 <= dx) {
        err += dx;
        y += sy;
      }
    }
  }
  Touch(std::min(x1, x2), std::min(y1, y2), std::max(x1, x2) + 1, std::max(y1, y2) + 1);
}

void Surface::Line(double x1, double y1, double x2, double y2, Color c) {
  PlotLine(RoundHalfEven(x1), RoundHalfEven(y1), RoundHalfEven(x2), RoundHalfEven(y2), c);
}

void Surface::Box(double x1, double y1, double x2, double y2, Color c) {
  const int left = std::max(0, RoundHalfEven(std::min(x1, x2)));
  const int right = std::min(width_ - 1, RoundHalfEven(std::max(x1, x2)));
  const int top = std::max(0, RoundHalfEven(std::min(y1, y2)));
  const int bottom = std::min(height_ - 1, RoundHalfEven(std::max(y1, y2)));
  for (int y = top; y <= bottom; ++y) {
    for (int x = left; x <= right; ++x) {
      pixels_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)] = c;
    }
  }
  Touch(left, top, right + 1, bottom + 1);
}

// Enough samples that neighbouring points of the outline always touch.
void Surface::Circle(double cx, double cy, double radius, Color c) {
  PixelArea plotted;
  const int steps = std::max(8, static_cast<int>(std::ceil(radius * 8.0)));
  for (int k = 0; k < steps; ++k) {
    const double angle = 2.0 * std::numbers::pi * k / steps;
    const int x = RoundHalfEven(cx + radius * std::cos(angle));
    const int y = RoundHalfEven(cy + radius * std::sin(angle));
    if (Inside(x, y)) {
      pixels_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)] = c;
      plotted.Include({x, y, x + 1, y + 1});
    }
  }
  Touch(plotted.left, plotted.top, plotted.right, plotted.bottom);
}

void Surface::Clear() {
  std::fill(pixels_.begin(), pixels_.end(), backColor_);
  Touch(0, 0, width_, height_);
}

void Surface::SetBackColor(Color c) {
  backColor_ = c;
  Clear();
}

void BitBlt(Surface* target, int x, int y, int w, int h, const Surface* source, int sx, int sy,
            RasterOp op) {
  // The columns and rows that land in the target, and for an OR those the source holds too: a
  // source point outside its bitmap contributes nothing.
  int firstCol = std::max(0, -x);
  int endCol = std::min(w, target->width_ - x);
  int firstRow = std::max(0, -y);
  int endRow = std::min(h, target->height_ - y);
  const bool black = op == RasterOp::kBlackness;
  if (!black && source != nullptr) {
    firstCol = std::max(firstCol, -sx);
    endCol = std::min(endCol, source->width_ - sx);
    firstRow = std::max(firstRow, -sy);
    endRow = std::min(endRow, source->height_ - sy);
  }
  if ((black || source != nullptr) && firstCol < endCol) {
    const auto count = static_cast<size_t>(endCol - firstCol);
    for (int row = firstRow; row < endRow; ++row) {
      Color* dst = target->pixels_.data() + static_cast<ptrdiff_t>(y + row) * target->width_ +
                   (x + firstCol);
      if (black) {
        std::fill_n(dst, count, kBlack);
        continue;
      }
      const Color* src = source->pixels_.data() +
                         static_cast<ptrdiff_t>(sy + row) * source->width_ + (sx + firstCol);
      for (size_t i = 0; i < count; ++i) {
        // A source pixel of CLR_INVALID's value reads as that, which contributes nothing.
        dst[i] |= src[i] == kClrInvalid ? 0 : src[i];
      }
    }
  }
  target->Touch(x, y, x + w, y + h);
}

}  // namespace sorvane
