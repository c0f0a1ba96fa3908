// The game's random draws: R uniform in [0, 1), single precision, from an injectable source.
#pragma once

#include <cstdint>

namespace sorvane {

class RandomSource {
 public:
  virtual ~RandomSource() = default;
  // One draw; the real source re-seeds itself before each one.
  virtual float NextR() = 0;
  // IntFloor(R * n + m) with a fresh R, R * n + m computed in double precision. A source that
  // records or replays a run's draws keeps the outcome rather than R.
  virtual int16_t Draw(double n, double m);
  // Whether Draw(n, m) comes out as value: a draw of which only one outcome matters, so a record
  // of the run keeps one hit or miss instead of the whole outcome.
  virtual bool DrawIs(double n, double m, int16_t value) { return Draw(n, m) == value; }
};

// IntFloor(R * n + m), with R * n + m computed in double precision.
inline int16_t Draw(RandomSource& source, double n, double m) { return source.Draw(n, m); }

// Re-seeds from a high-resolution clock before every draw. The clock reading is mixed with a
// draw counter, so two draws never come out equal merely because the clock did not advance.
class ClockRandomSource final : public RandomSource {
 public:
  float NextR() override;

 private:
  uint64_t draws_ = 0;
};

// A reproducible source for tests and benchmarks.
class SeededRandomSource final : public RandomSource {
 public:
  explicit SeededRandomSource(uint64_t seed) : state_(seed) {}
  float NextR() override;

 private:
  uint64_t state_;
};

// R from the top 24 bits of a 64-bit value: exactly representable, always below 1.
float UnitFromBits(uint64_t bits);
uint64_t SplitMix64(uint64_t& state);

}  // namespace sorvane
