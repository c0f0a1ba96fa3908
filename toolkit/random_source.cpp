// Random draws: the clock-seeded source of the game and a seeded one for tests.
#include "toolkit/random_source.h"

#include <chrono>
#include <cmath>

#include "toolkit/numeric.h"

namespace sorvane {

int16_t RandomSource::Draw(double n, double m) {
  const double r = NextR();
  return IntFloor(r * n + m);
}

uint64_t SplitMix64(uint64_t& state) {
  state += 0x9E3779B97F4A7C15ULL;
  uint64_t z = state;
  z = (z ^ (z >> 30U)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27U)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31U);
}

float UnitFromBits(uint64_t bits) { return static_cast<float>(bits >> 40U) * (1.0F / 16777216.0F); }

float ClockRandomSource::NextR() {
  const auto now = std::chrono::high_resolution_clock::now().time_since_epoch();
  uint64_t seed =
      static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count());
  // The counter keeps draws apart when the clock has not moved since the last one.
  seed ^= (++draws_) * 0xD1B54A32D192ED03ULL;
  return UnitFromBits(SplitMix64(seed));
}

float SeededRandomSource::NextR() { return UnitFromBits(SplitMix64(state_)); }

}  // namespace sorvane
