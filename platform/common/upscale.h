// The composed frame into window pixels: what changed since the last frame, and its upscale.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/common/scaling.h"
#include "toolkit/compose.h"

namespace sorvane {

// A rectangle of logical pixels; empty when width or height is 0.
struct Rect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;

  bool Empty() const { return width <= 0 || height <= 0; }
  bool operator==(const Rect&) const = default;
};

// Where red, green and blue sit in a 32-bit target pixel (8 bits each), and the alpha bits to set.
struct PixelLayout {
  int redShift = 16;
  int greenShift = 8;
  int blueShift = 0;
  uint32_t alphaMask = 0;
};

// A 32-bit pixel buffer the frame is scaled into (a window surface or a staging surface).
struct PixelTarget {
  uint32_t* pixels = nullptr;
  int pitchPixels = 0;  // pixels from one row to the next
  Size size;
};

// Changes are found row by row in bands of this many rows; within a band, the changed pixels of
// each row are boxed exactly, and boxes closer than kChangeMergeGap pixels across are joined:
// a few pixels more to scale and send cost less than one more rectangle.
constexpr int kChangeBand = 8;
constexpr int kChangeMergeGap = 8;

// Rectangles that together cover every pixel that differs, each bounding changed pixels (a box
// that continues into the next band grows down when little is wasted); none when nothing
// differs, the whole frame when the sizes differ. They may overlap.
std::vector<Rect> ChangedAreas(const Frame& previous, const Frame& next);
// The same, looking only inside within: for frames known to differ nowhere else.
std::vector<Rect> ChangedAreas(const Frame& previous, const Frame& next, Rect within);

// A target holding a frame scaled by UpscaleNearest at scale, its top left corner at offset.
struct ScaledPixels {
  PixelTarget target;
  PixelLayout layout;
  int scale = 1;
  Point offset;
};

// The same as ChangedAreas, the earlier frame read back from shown: a block's first pixel is its
// logical pixel's colour. Blocks that lie partly or wholly outside the target, which
// UpscaleNearest never paints, count as unchanged.
std::vector<Rect> ChangedAreasOnTarget(const ScaledPixels& shown, const Frame& next, Rect within);

// Every logical pixel of area becomes a scale x scale block of its exact colour at
// offset + position x scale. Blocks that would fall outside the target are left out.
void UpscaleNearest(const Frame& frame, Rect area, int scale, Point offset, PixelLayout layout,
                    PixelTarget target);

}  // namespace sorvane
