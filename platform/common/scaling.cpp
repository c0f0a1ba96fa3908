// Integer scaling and its inverse for the mouse.
#include "platform/common/scaling.h"

#include <algorithm>

namespace sorvane {
namespace {

// Division that rounds toward minus infinity, so points left of or above the frame stay outside.
long long FloorDiv(long long a, long long b) {
  const long long q = a / b;
  // C++ division truncates toward zero, so an inexact quotient with operands of opposite signs is
  // one too high: -2 / 3 gives 0 and becomes -1.
  return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

// The smaller of the two whole ratios, so both sides fit: a 1000 x 700 room and a 320 x 240 frame
// give 3 and 2, hence 2. A room smaller than the frame, even a negative one, still gives 1.
int FitScale(Size room, Size frame) {
  if (frame.width <= 0 || frame.height <= 0) {
    return 1;
  }
  return std::max(1, std::min(room.width / frame.width, room.height / frame.height));
}

}  // namespace

int ChooseWindowScale(Size usableDisplay, Size frame) {
  // Multiplied before dividing, which loses less to rounding: 1366 gives 1024, not 1023.
  return FitScale({usableDisplay.width * 3 / 4, usableDisplay.height * 3 / 4}, frame);
}

int FittingScale(int requested, Size usableDisplay, Size frame, Size decoration) {
  const int largest = FitScale(
      {usableDisplay.width - decoration.width, usableDisplay.height - decoration.height}, frame);
  // The outer max also lifts a requested scale of zero or less to 1.
  return std::max(1, std::min(requested, largest));
}

std::string ScaleLoweredLine(int requested, int fitted, Size usableDisplay) {
  return "sorvane: scale " + std::to_string(requested) + " does not fit the screen (" +
         std::to_string(usableDisplay.width) + " x " + std::to_string(usableDisplay.height) +
         " usable); using " + std::to_string(fitted);
}

int ChooseDrawableScale(Size drawable, Size frame) { return FitScale(drawable, frame); }

Placement Placement::Fit(Size window, Size drawable, Size frame) {
  Placement p;
  p.window = window;
  p.drawable = drawable;
  p.frame = frame;
  p.scale = ChooseDrawableScale(drawable, frame);
  // Negative when the frame at scale 1 is larger than the drawable: its edges are then cut off
  // evenly, and WindowToLogical's subtraction still holds.
  p.offset = {(drawable.width - frame.width * p.scale) / 2,
              (drawable.height - frame.height * p.scale) / 2};
  return p;
}

std::optional<Point> WindowToLogical(const Placement& placement, Point windowPoint) {
  // Both sizes are divisors below.
  if (placement.window.width <= 0 || placement.window.height <= 0) {
    return std::nullopt;
  }
  // Window coordinates to drawable pixels first: they differ by the HiDPI factor.
  const long long dx = FloorDiv(static_cast<long long>(windowPoint.x) * placement.drawable.width,
                                placement.window.width);
  const long long dy = FloorDiv(static_cast<long long>(windowPoint.y) * placement.drawable.height,
                                placement.window.height);
  // With a 500 wide window, a 1000 wide drawable, offset 20 and scale 3, window x 11 becomes 22,
  // then pixel 0; x 9 becomes 18, then -1, which is outside.
  const long long x = FloorDiv(dx - placement.offset.x, placement.scale);
  const long long y = FloorDiv(dy - placement.offset.y, placement.scale);
  if (x < 0 || y < 0 || x >= placement.frame.width || y >= placement.frame.height) {
    return std::nullopt;
  }
  return Point{static_cast<int>(x), static_cast<int>(y)};
}

}  // namespace sorvane
