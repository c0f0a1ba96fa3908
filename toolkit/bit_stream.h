// Bits packed least significant first, as a run's draws keep them, and counts in Rice codes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace sorvane {

// The widest Rice parameter: its low bits hold any count a replay can hold.
constexpr int kMaxRiceParameter = 40;

class BitWriter {
 public:
  // The low bits of value, least significant first; bits from 0 to 64.
  void Put(uint64_t value, int bits);
  // value as a Rice code of parameter k: value >> k in unary (that many ones and a zero), then
  // the k low bits. Counts near 2^k take about k + 2 bits.
  void PutRice(uint64_t value, int k);

  const std::vector<uint8_t>& Bytes() const { return bytes_; }
  uint64_t Count() const { return count_; }

 private:
  void PutBit(bool bit);

  std::vector<uint8_t> bytes_;
  uint64_t count_ = 0;
};

// Reads count bits of bytes back; none when a read would pass the end.
class BitReader {
 public:
  BitReader(const std::vector<uint8_t>& bytes, uint64_t count) : bytes_(bytes), count_(count) {}

  std::optional<uint64_t> Get(int bits);
  // A Rice code of parameter k; none when it runs past the end. A value too large for 64 bits
  // reads as the largest one.
  std::optional<uint64_t> GetRice(int k);

  uint64_t Left() const { return count_ - at_; }

 private:
  bool Bit();

  const std::vector<uint8_t>& bytes_;
  uint64_t count_;
  uint64_t at_ = 0;
};

// The Rice parameter from 0 to kMaxRiceParameter that codes values in the fewest bits: about
// log2 of their mean, for counts of misses of a chance (geometrically distributed), which then
// take within a few percent of their entropy. Values up to 2^40, at most 2^20 of them.
int BestRiceParameter(const std::vector<uint64_t>& values);
// The bits values take as Rice codes of parameter k.
uint64_t RiceBits(const std::vector<uint64_t>& values, int k);

}  // namespace sorvane
