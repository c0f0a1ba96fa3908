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

namespace {

// Pixels compared at a time before a row's differing pixels are looked for one by one.
constexpr int kChunk = 8;

struct Run {
  int left;
  int right;  // exclusive
  int y;
};

// The runs of differing pixels in one row between columns left and right (exclusive), runs
// closer than the merge gap joined.
void RowRuns(const Color* a, const Color* b, int left, int right, int y, std::vector<Run>& runs) {
  for (int x = left; x < right; x += kChunk) {
    const int count = std::min(kChunk, right - x);
    if (std::memcmp(a + x, b + x, static_cast<size_t>(count) * sizeof(Color)) == 0) {
      continue;
    }
    int first = x;
    while (a[first] == b[first]) {
      ++first;
    }
    int last = x + count - 1;
    while (a[last] == b[last]) {
      --last;
    }
    if (!runs.empty() && runs.back().y == y && first - runs.back().right < kChangeMergeGap) {
      runs.back().right = last + 1;
    } else {
      runs.push_back({first, last + 1, y});
    }
  }
}

// Joining two boxes is worth it while the joined box wastes at most half their own area.
bool WorthJoining(const Rect& a, const Rect& b) {
  const int left = std::min(a.x, b.x);
  const int right = std::max(a.x + a.width, b.x + b.width);
  const int top = std::min(a.y, b.y);
  const int bottom = std::max(a.y + a.height, b.y + b.height);
  const int joined = (right - left) * (bottom - top);
  return 2 * joined <= 3 * (a.width * a.height + b.width * b.height);
}

Rect Join(const Rect& a, const Rect& b) {
  const int left = std::min(a.x, b.x);
  const int top = std::min(a.y, b.y);
  return {left, top, std::max(a.x + a.width, b.x + b.width) - left,
          std::max(a.y + a.height, b.y + b.height) - top};
}

}  // namespace

std::vector<Rect> ChangedAreas(const Frame& previous, const Frame& next) {
  return ChangedAreas(previous, next, {0, 0, next.width, next.height});
}

namespace {

// The boxes of ChangedAreas from the runs of differing pixels rowRuns(y, left, right, runs)
// finds in each row of within's part of a frame of width x height.
template <class RowRuns>
std::vector<Rect> BoxRuns(Rect within, int width, int height, RowRuns&& rowRuns) {
  const int columnsLeft = std::max(within.x, 0);
  const int columnsRight = std::min(within.x + within.width, width);
  const int rowsTop = std::max(within.y, 0);
  const int rowsBottom = std::min(within.y + within.height, height);
  if (columnsRight <= columnsLeft || rowsBottom <= rowsTop) {
    return {};
  }
  std::vector<Rect> areas;
  std::vector<Rect> open;  // boxes of the band above that reach its last row
  std::vector<Run> runs;
  std::vector<Rect> band;
  for (int top = rowsTop; top < rowsBottom; top += kChangeBand) {
    const int bottom = std::min(top + kChangeBand, rowsBottom);
    runs.clear();
    for (int y = top; y < bottom; ++y) {
      rowRuns(y, columnsLeft, columnsRight, runs);
    }
    // The band's runs swept left to right into boxes.
    std::sort(runs.begin(), runs.end(), [](const Run& l, const Run& r) { return l.left < r.left; });
    band.clear();
    for (const Run& run : runs) {
      if (!band.empty() && run.left - (band.back().x + band.back().width) < kChangeMergeGap) {
        band.back() = Join(band.back(), {run.left, run.y, run.right - run.left, 1});
      } else {
        band.push_back({run.left, run.y, run.right - run.left, 1});
      }
    }
    // A box that starts at the band's top may continue one of the band above.
    std::vector<Rect> stillOpen;
    for (Rect& box : band) {
      if (box.y == top) {
        const auto above = std::find_if(open.begin(), open.end(), [&](const Rect& r) {
          return !r.Empty() && r.x < box.x + box.width && box.x < r.x + r.width &&
                 WorthJoining(r, box);
        });
        if (above != open.end()) {
          box = Join(*above, box);
          above->width = 0;  // taken over by the joined box
        }
      }
      if (box.y + box.height == bottom) {
        stillOpen.push_back(box);
      } else {
        areas.push_back(box);
      }
    }
    for (const Rect& r : open) {
      if (!r.Empty()) {
        areas.push_back(r);
      }
    }
    open = std::move(stillOpen);
  }
  areas.insert(areas.end(), open.begin(), open.end());
  return areas;
}

}  // namespace

std::vector<Rect> ChangedAreas(const Frame& previous, const Frame& next, Rect within) {
  if (previous.width != next.width || previous.height != next.height ||
      previous.pixels.size() != next.pixels.size()) {
    return {{0, 0, next.width, next.height}};
  }
  const auto width = static_cast<size_t>(next.width);
  return BoxRuns(within, next.width, next.height,
                 [&](int y, int left, int right, std::vector<Run>& runs) {
                   const Color* a = previous.pixels.data() + static_cast<size_t>(y) * width;
                   const Color* b = next.pixels.data() + static_cast<size_t>(y) * width;
                   const auto span = static_cast<size_t>(right - left) * sizeof(Color);
                   if (std::memcmp(a + left, b + left, span) != 0) {
                     RowRuns(a, b, left, right, y, runs);
                   }
                 });
}

std::vector<Rect> ChangedAreasOnTarget(const ScaledPixels& shown, const Frame& next, Rect within) {
  const int scale = std::max(shown.scale, 1);
  // Only blocks wholly inside the target are ever painted: painting the others changes nothing.
  const Rect painted =
      ClipToTarget({0, 0, next.width, next.height}, scale, shown.offset, shown.target.size);
  const auto width = static_cast<size_t>(next.width);
  const auto pitch = static_cast<ptrdiff_t>(shown.target.pitchPixels);
  return BoxRuns(
      within, next.width, next.height, [&](int y, int left, int right, std::vector<Run>& runs) {
        const Color* source = next.pixels.data() + static_cast<size_t>(y) * width;
        if (shown.target.pixels == nullptr || y < painted.y || y >= painted.y + painted.height) {
          return;
        }
        const uint32_t* row = shown.target.pixels +
                              (shown.offset.y + static_cast<ptrdiff_t>(y) * scale) * pitch +
                              shown.offset.x;
        for (int x = std::max(left, painted.x); x < std::min(right, painted.x + painted.width);
             ++x) {
          if (row[static_cast<ptrdiff_t>(x) * scale] == Convert(source[x], shown.layout)) {
            continue;
          }
          if (!runs.empty() && runs.back().y == y && x - runs.back().right < kChangeMergeGap) {
            runs.back().right = x + 1;
          } else {
            runs.push_back({x, x + 1, y});
          }
        }
      });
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
