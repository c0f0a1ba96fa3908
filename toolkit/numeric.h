// The game's integer conversions: nearest with ties to even, and floor (IntFloor).
#pragma once

#include <cmath>
#include <cstdint>

namespace sorvane {

// A size or a position converted to an integer: nearest, ties to even.
inline int RoundHalfEven(double v) {
  const double down = std::floor(v);
  const double diff = v - down;
  double result = down;
  if (diff > 0.5 || (diff == 0.5 && std::fmod(down, 2.0) != 0.0)) {
    result = down + 1.0;
  }
  return static_cast<int>(result);
}

// IntFloor(v): the largest integer not greater than v, stored in 16 bits.
inline int16_t IntFloor(double v) { return static_cast<int16_t>(std::floor(v)); }

}  // namespace sorvane
