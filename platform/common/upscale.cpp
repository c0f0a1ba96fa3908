// Nearest-neighbour upscale: one converted pixel repeated across a row, then the row repeated.
#include "platform/common/upscale.h"

#include <algorithm>
#include <cstring>

namespace sorvane {
namespace {

uint32_t Convert(Color c, PixelLayout layout) {
  return (RedOf(c) << layout.redShift) | (GreenOf(c) << layout.greenShift) |
         (BlueOf(c) << layout.blueShift) | layout.alphaMask;
}

// The part of area whose scaled blocks lie wholly inside the target.
Rect ClipToTarget(Rect area, int scale, Point offset, Size target) {
  const auto firstFitting = [&](int origin) {
    return origin >= 0 ? 0 : (-origin + scale - 1) / scale;
  };
  const auto endFitting = [&](int origin, int extent) {
    return extent - origin < 0 ? 0 : (extent - origin) / scale;
  };
  const int left = std::max(area.x, firstFitting(offset.x));
  const int top = std::max(area.y, firstFitting(offset.y));
  const int right = std::min(area.x + area.width, endFitting(offset.x, target.width));
  const int bottom = std::min(area.y + area.height, endFitting(offset.y, target.height));
  return {left, top, std::max(0, right - left), std::max(0, bottom - top)};
}

}  // namespace

std::vector<Rect> ChangedAreas(const Frame& previous, const Frame& next) {
  if (previous.width != next.width || previous.height != next.height ||
      previous.pixels.size() != next.pixels.size()) {
    return {{0, 0, next.width, next.height}};
  }
  const auto width = static_cast<size_t>(next.width);
  const int tilesAcross = (next.width + kChangeTile - 1) / kChangeTile;
  std::vector<Rect> areas;
  std::vector<Rect> bandAbove;  // the spans of the tile row above, still open for growing down
  std::vector<bool> dirty(static_cast<size_t>(tilesAcross));
  for (int top = 0; top < next.height; top += kChangeTile) {
    const int bottom = std::min(top + kChangeTile, next.height);
    std::fill(dirty.begin(), dirty.end(), false);
    for (int y = top; y < bottom; ++y) {
      const Color* a = previous.pixels.data() + static_cast<size_t>(y) * width;
      const Color* b = next.pixels.data() + static_cast<size_t>(y) * width;
      if (std::memcmp(a, b, width * sizeof(Color)) == 0) {
        continue;
      }
      for (int tile = 0; tile < tilesAcross; ++tile) {
        const int x = tile * kChangeTile;
        const auto count = static_cast<size_t>(std::min(kChangeTile, next.width - x));
        if (!dirty[static_cast<size_t>(tile)] &&
            std::memcmp(a + x, b + x, count * sizeof(Color)) != 0) {
          dirty[static_cast<size_t>(tile)] = true;
        }
      }
    }
    std::vector<Rect> band;
    for (int tile = 0; tile < tilesAcross;) {
      if (!dirty[static_cast<size_t>(tile)]) {
        ++tile;
        continue;
      }
      const int first = tile;
      while (tile < tilesAcross && dirty[static_cast<size_t>(tile)]) {
        ++tile;
      }
      const int left = first * kChangeTile;
      const int right = std::min(tile * kChangeTile, next.width);
      band.push_back({left, top, right - left, bottom - top});
    }
    // A span exactly below an open span of the row above extends it instead of adding a rect.
    std::vector<Rect> open;
    for (Rect& span : band) {
      const auto above = std::find_if(bandAbove.begin(), bandAbove.end(), [&](const Rect& r) {
        return r.x == span.x && r.width == span.width && r.y + r.height == top;
      });
      if (above != bandAbove.end()) {
        span.y = above->y;
        span.height += above->height;
        above->width = 0;  // taken over by the longer span
      }
      open.push_back(span);
    }
    for (const Rect& r : bandAbove) {
      if (!r.Empty()) {
        areas.push_back(r);
      }
    }
    bandAbove = std::move(open);
  }
  areas.insert(areas.end(), bandAbove.begin(), bandAbove.end());
  return areas;
}

void UpscaleNearest(const Frame& frame, Rect area, int scale, Point offset, PixelLayout layout,
                    PixelTarget target) {
  if (scale < 1 || target.pixels == nullptr) {
    return;
  }
  area = ClipToTarget(area, scale, offset, target.size);
  area.width = std::min(area.width, frame.width - area.x);
  area.height = std::min(area.height, frame.height - area.y);
  if (area.Empty()) {
    return;
  }
  const auto pitch = static_cast<ptrdiff_t>(target.pitchPixels);
  const auto rowBytes =
      static_cast<size_t>(area.width) * static_cast<size_t>(scale) * sizeof(uint32_t);
  for (int y = area.y; y < area.y + area.height; ++y) {
    uint32_t* first = target.pixels + static_cast<ptrdiff_t>(offset.y + y * scale) * pitch +
                      static_cast<ptrdiff_t>(offset.x + area.x * scale);
    const Color* source =
        frame.pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(frame.width);
    uint32_t* out = first;
    for (int x = area.x; x < area.x + area.width; ++x) {
      const uint32_t pixel = Convert(source[x], layout);
      for (int i = 0; i < scale; ++i) {
        *out++ = pixel;
      }
    }
    // The remaining rows of the block are copies of the first.
    for (int i = 1; i < scale; ++i) {
      std::memcpy(first + i * pitch, first, rowBytes);
    }
  }
}

}  // namespace sorvane
