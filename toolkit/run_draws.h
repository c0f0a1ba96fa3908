// A run's random draws kept small: the source that records them around the real one, and the
// source that gives them back in the same order when the run is played again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "toolkit/random_source.h"

namespace sorvane {

// Every draw of a run, in order, as the game used it. A Draw's outcome k is kept as
// k - IntFloor(m) in the fewest bits that hold n values; a DrawIs only as hit or miss, counted as
// runs of misses, because a chance of one in a hundred is a miss nearly every time.
struct DrawRecord {
  std::vector<uint8_t> valueBits;  // the outcomes, least significant bit first
  uint64_t valueBitCount = 0;
  uint64_t values = 0;                // Draws
  std::vector<uint64_t> missRuns{0};  // misses before each hit; the last one: after the last hit

  uint64_t Hits() const { return missRuns.size() - 1; }

  bool operator==(const DrawRecord&) const = default;
};

// The width a Draw of n values takes in a record: 0 for one value, up to 31.
int DrawBits(double n);

// Forwards every draw to the real source and, while recording, keeps its outcome.
class RecordingRandomSource final : public RandomSource {
 public:
  explicit RecordingRandomSource(RandomSource& source) : source_(source) {}

  float NextR() override;
  int16_t Draw(double n, double m) override;
  bool DrawIs(double n, double m, int16_t value) override;

  // Starts a fresh record.
  void Begin();
  // Stops recording and hands over the record.
  DrawRecord Take();
  // A draw the record cannot hold was taken since Begin (a bare R, or an outcome outside its n).
  bool Broken() const { return broken_; }

 private:
  RandomSource& source_;
  DrawRecord record_;
  bool recording_ = false;
  bool broken_ = false;
};

// Gives back the outcomes of a record, in order. Asked for more than it holds, or for an outcome
// outside the draw's range, it answers harmlessly and remembers that the run went another way.
class ReplayedRandomSource final : public RandomSource {
 public:
  explicit ReplayedRandomSource(const DrawRecord& record) : record_(record) {}

  float NextR() override;
  int16_t Draw(double n, double m) override;
  bool DrawIs(double n, double m, int16_t value) override;

  // The run asked for a draw the record does not hold as asked.
  bool WentAstray() const { return astray_; }
  // Every draw of the record has been given.
  bool AllGiven() const;

 private:
  const DrawRecord& record_;
  uint64_t bitAt_ = 0;
  uint64_t valuesGiven_ = 0;
  size_t run_ = 0;            // index into missRuns
  uint64_t missesGiven_ = 0;  // of missRuns[run_]
  bool astray_ = false;
};

}  // namespace sorvane
