// Integer division by a divisor known in advance as one multiply, exact over a stated range.
#pragma once

#include <cstdint>
#include <limits>

namespace sorvane {

// numerator / divisor as int64 division gives it (truncated toward zero), for |numerator| below
// 65536 x divisor: a 16-bit difference times a fraction's numerator below the divisor, as the
// mixer's interpolation asks. The quotient is the high half of numerator x ceil(2^64 / divisor).
//
// Why it is exact: let d be the divisor (2 <= d <= 2^24), m = ceil(2^64 / d) and
// e = m d - 2^64, so 0 <= e < d. For 0 <= n < 2^16 d write n = q d + r with 0 <= r < d; then
// n m / 2^64 = n / d + n e / (d 2^64) = q + (r + n e / 2^64) / d. As n e < 2^16 d d <= 2^64,
// 0 <= r + n e / 2^64 < r + 1 <= d, so the floor of n m / 2^64 is q. A negative numerator is
// divided as its magnitude and negated, which is truncation toward zero. Without a 128-bit
// product, or for a divisor outside that range, it divides.
class ExactDivider {
 public:
  explicit ExactDivider(int64_t divisor) : divisor_(divisor) {
#ifdef __SIZEOF_INT128__
    if (divisor >= 2 && divisor <= kLargestDivisor) {
      multiplier_ = std::numeric_limits<uint64_t>::max() / static_cast<uint64_t>(divisor) + 1;
    }
#endif
  }

  int64_t Divisor() const { return divisor_; }

  int64_t Divide(int64_t numerator) const {
#ifdef __SIZEOF_INT128__
    if (multiplier_ != 0) {
      // The magnitude and the sign put back without a branch: the signs of a wave's steps
      // follow no pattern a branch predictor could learn.
      const uint64_t negative = numerator < 0 ? ~uint64_t{0} : 0;
      const uint64_t magnitude = (static_cast<uint64_t>(numerator) ^ negative) - negative;
      __extension__ using Product = unsigned __int128;
      const auto quotient = static_cast<uint64_t>((Product{magnitude} * multiplier_) >> 64U);
      return static_cast<int64_t>((quotient ^ negative) - negative);
    }
#endif
    return numerator / divisor_;
  }

  static constexpr int64_t kLargestDivisor = int64_t{1} << 24;

 private:
  int64_t divisor_;
  uint64_t multiplier_ = 0;  // 0: divides
};

}  // namespace sorvane
