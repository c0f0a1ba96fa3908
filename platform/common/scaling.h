// Where the composed frame lands in the window: integer scale, letterbox offset, mouse mapping.
#pragma once

#include <optional>
#include <string>

namespace sorvane {

struct Size {
  int width = 0;
  int height = 0;

  bool operator==(const Size&) const = default;
};

struct Point {
  int x = 0;
  int y = 0;
};

// The largest integer scale at which the frame fits in three quarters of the usable display
// area, so the window never crowds the screen; at least 1 on any display.
int ChooseWindowScale(Size usableDisplay, Size frame);

// A scale the player asked for (--scale, the settings), lowered to the largest at which the
// window, the frame at that scale plus decoration (its title bar and borders), fits the usable
// display area; at least 1.
int FittingScale(int requested, Size usableDisplay, Size frame, Size decoration = {});
// The one stderr line when FittingScale lowered requested to fitted.
std::string ScaleLoweredLine(int requested, int fitted, Size usableDisplay);

// The largest integer scale at which the frame fits in the drawable, at least 1. The drawable
// may be larger than window size x scale (HiDPI), so this is chosen again from real pixels.
int ChooseDrawableScale(Size drawable, Size frame);

// The frame's placement in drawable pixels: scaled by an integer and centred (letterboxed).
struct Placement {
  Size window;    // in window coordinates, as mouse events report them
  Size drawable;  // in real pixels
  Size frame;     // logical pixels
  int scale = 1;  // drawable pixels per logical pixel
  Point offset;   // top-left of the scaled frame in the drawable

  static Placement Fit(Size window, Size drawable, Size frame);
};

// The logical pixel under a point given in window coordinates; none in the letterbox border.
std::optional<Point> WindowToLogical(const Placement& placement, Point windowPoint);

}  // namespace sorvane
