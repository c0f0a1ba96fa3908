// Recording and replaying a run's draws: outcomes packed into bits, chances as runs of misses.
#include "toolkit/run_draws.h"

#include <cmath>

#include "toolkit/numeric.h"

namespace sorvane {
namespace {

// Two decorators over a random source share one record format. The recorder passes each draw to
// the wrapped source and returns its answer unchanged, appending the outcome only between Begin
// and Take. The replayer walks that record with separate cursors for values and for chances, so
// the game must ask for the same draws with the same n and m. A mismatch it detects sets a flag
// that stays set.
constexpr int kMaxBits = 31;

}  // namespace

int DrawBits(double n) {
  // n = 100 gives 7 bits, since 64 < 100 <= 128.
  const double values = std::ceil(n);
  int bits = 0;
  while (bits < kMaxBits &&
         static_cast<double>(uint64_t{1} << static_cast<unsigned>(bits)) < values) {
    ++bits;
  }
  return bits;
}

float RecordingRandomSource::NextR() {
  // A bare R has no compact form: a run that takes one cannot be kept.
  broken_ = broken_ || recording_;
  return source_.NextR();
}

int16_t RecordingRandomSource::Draw(double n, double m) {
  const int16_t k = source_.Draw(n, m);
  if (!recording_) {
    return k;
  }
  const int bits = DrawBits(n);
  const int64_t v = int64_t{k} - IntFloor(m);
  // A fractional m can push an outcome past n: n = 2, m = 0.5 can give 2, which is not below 2.
  if (v < 0 || static_cast<double>(v) >= std::ceil(n)) {
    broken_ = true;
    return k;
  }
  for (int b = 0; b < bits; ++b) {
    const uint64_t at = record_.valueBitCount++;
    if (at % 8 == 0) {
      record_.valueBits.push_back(0);
    }
    if (((static_cast<uint64_t>(v) >> static_cast<unsigned>(b)) & 1U) != 0) {
      record_.valueBits.back() = static_cast<uint8_t>(record_.valueBits.back() | (1U << (at % 8)));
    }
  }
  ++record_.values;
  return k;
}

bool RecordingRandomSource::DrawIs(double n, double m, int16_t value) {
  const bool hit = source_.DrawIs(n, m, value);
  if (recording_) {
    if (hit) {
      record_.missRuns.push_back(0);
    } else {
      // Miss, miss, hit, miss leaves {2, 1}; back() relies on missRuns starting with one zero
      // entry.
      ++record_.missRuns.back();
    }
  }
  return hit;
}

void RecordingRandomSource::Begin() {
  record_ = DrawRecord{};
  recording_ = true;
  broken_ = false;
}

DrawRecord RecordingRandomSource::Take() {
  recording_ = false;
  DrawRecord taken = std::move(record_);
  // Restores the single zero entry in missRuns that the move took away; broken_ stays readable
  // until the next Begin.
  record_ = DrawRecord{};
  return taken;
}

float ReplayedRandomSource::NextR() {
  astray_ = true;
  return 0.0F;
}

int16_t ReplayedRandomSource::Draw(double n, double m) {
  const int bits = DrawBits(n);
  if (valuesGiven_ >= record_.values ||
      bitAt_ + static_cast<uint64_t>(bits) > record_.valueBitCount) {
    astray_ = true;
    return IntFloor(m);
  }
  uint64_t v = 0;
  for (int b = 0; b < bits; ++b, ++bitAt_) {
    const uint8_t byte = record_.valueBits[static_cast<size_t>(bitAt_ / 8)];
    if (((byte >> (bitAt_ % 8)) & 1U) != 0) {
      v |= uint64_t{1} << static_cast<unsigned>(b);
    }
  }
  ++valuesGiven_;
  // The width can hold more than n values: 7 bits reach 127 when n is 100.
  if (static_cast<double>(v) >= std::ceil(n)) {
    astray_ = true;
    return IntFloor(m);
  }
  return static_cast<int16_t>(IntFloor(m) + static_cast<int64_t>(v));
}

bool ReplayedRandomSource::DrawIs(double n, double m, int16_t value) {
  (void)n;
  (void)m;
  (void)value;
  if (run_ >= record_.missRuns.size()) {
    astray_ = true;
    return false;
  }
  // Runs {2, 1} answer miss, miss, hit, miss; a fifth call goes astray.
  if (missesGiven_ < record_.missRuns[run_]) {
    ++missesGiven_;
    return false;
  }
  if (run_ + 1 == record_.missRuns.size()) {
    // The misses after the last hit are used up: the record holds no further draw.
    astray_ = true;
    return false;
  }
  ++run_;
  missesGiven_ = 0;
  return true;
}

bool ReplayedRandomSource::AllGiven() const {
  return valuesGiven_ == record_.values && bitAt_ == record_.valueBitCount &&
         run_ + 1 == record_.missRuns.size() && missesGiven_ == record_.missRuns.back();
}

}  // namespace sorvane
