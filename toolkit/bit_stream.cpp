// Packing bits and Rice codes: one bit at a time, as small records need no more speed.
#include "toolkit/bit_stream.h"

#include <limits>

namespace sorvane {

void BitWriter::PutBit(bool bit) {
  // A zero byte is added at every eighth bit, so back() is the byte being filled and a false bit
  // needs no store.
  if (count_ % 8 == 0) {
    bytes_.push_back(0);
  }
  if (bit) {
    bytes_.back() = static_cast<uint8_t>(bytes_.back() | (1U << (count_ % 8)));
  }
  ++count_;
}

void BitWriter::Put(uint64_t value, int bits) {
  for (int b = 0; b < bits; ++b) {
    PutBit(((value >> static_cast<unsigned>(b)) & 1U) != 0);
  }
}

void BitWriter::PutRice(uint64_t value, int k) {
  // With k = 2, 13 gives 13 >> 2 = 3, so three ones and a zero, then the low bits 01 as 1, 0: six
  // bits.
  for (uint64_t q = value >> static_cast<unsigned>(k); q > 0; --q) {
    PutBit(true);
  }
  PutBit(false);
  Put(value, k);
}

// Does no bounds check: callers compare with Left() first.
bool BitReader::Bit() {
  const uint8_t byte = bytes_[static_cast<size_t>(at_ / 8)];
  const bool bit = ((byte >> (at_ % 8)) & 1U) != 0;
  ++at_;
  return bit;
}

std::optional<uint64_t> BitReader::Get(int bits) {
  // Checked before reading, so a refused Get consumes nothing.
  if (static_cast<uint64_t>(bits) > Left()) {
    return std::nullopt;
  }
  uint64_t value = 0;
  for (int b = 0; b < bits; ++b) {
    if (Bit()) {
      value |= uint64_t{1} << static_cast<unsigned>(b);
    }
  }
  return value;
}

std::optional<uint64_t> BitReader::GetRice(int k) {
  constexpr uint64_t kLargest = std::numeric_limits<uint64_t>::max();
  // The largest quotient that can be shifted back by k without losing bits.
  const uint64_t mostHigh = kLargest >> static_cast<unsigned>(k);
  uint64_t high = 0;
  for (;;) {
    if (Left() == 0) {
      return std::nullopt;
    }
    if (!Bit()) {
      break;
    }
    ++high;
  }
  const std::optional<uint64_t> low = Get(k);
  if (!low) {
    return std::nullopt;
  }
  // Tested after the low bits are read, so the reader stands past the whole code even when the
  // value is capped.
  if (high > mostHigh) {
    return kLargest;
  }
  return (high << static_cast<unsigned>(k)) | *low;
}

uint64_t RiceBits(const std::vector<uint64_t>& values, int k) {
  uint64_t bits = 0;
  for (const uint64_t v : values) {
    bits += (v >> static_cast<unsigned>(k)) + 1U + static_cast<uint64_t>(k);
  }
  return bits;
}

int BestRiceParameter(const std::vector<uint64_t>& values) {
  int best = 0;
  uint64_t bestBits = RiceBits(values, 0);
  for (int k = 1; k <= kMaxRiceParameter; ++k) {
    const uint64_t bits = RiceBits(values, k);
    // Strictly less, so a tie keeps the smaller k and an empty list gives 0.
    if (bits < bestBits) {
      best = k;
      bestBits = bits;
    }
  }
  return best;
}

}  // namespace sorvane
