// The divider's quotients against int64 division over the whole range it is used for.
#include "platform/common/exact_divider.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace sorvane {
namespace {

// The device rates a mixer meets, odd divisors, powers of two and the ends of the exact range.
const std::vector<int64_t> kDivisors = {
    1,     2,     3,     7,      8000,   11025,  22050,   32000,         44100,  48000,
    65536, 88200, 96000, 176400, 192000, 384000, 1000003, (1 << 24) - 1, 1 << 24};

// At every fraction's numerator t below the divisor, the products of t with the differences that
// land closest to a multiple of the divisor or at the ends: 16-bit differences of either sign.
TEST(ExactDivider, EveryInterpolationProductDividesAsInt64DivisionDoes) {
  const std::vector<int64_t> differences = {0,     1,      -1,    2,      -2,    3,
                                            255,   -256,   1000,  -4097,  32767, -32768,
                                            32768, -32769, 65534, -65534, 65535, -65535};
  for (const int64_t d : kDivisors) {
    SCOPED_TRACE(d);
    const ExactDivider divider(d);
    ASSERT_EQ(divider.Divisor(), d);
    // Every t for the rates up to 384 kHz, a stride through the larger ones.
    const int64_t stride = d <= 384000 ? 1 : 97;
    for (int64_t t = 0; t < d; t += stride) {
      for (const int64_t difference : differences) {
        const int64_t n = difference * t;
        ASSERT_EQ(divider.Divide(n), n / d) << "numerator " << n;
      }
    }
  }
}

// Around each multiple of the divisor, where a quotient one too low or too high would show, and
// at the largest magnitude the range allows.
TEST(ExactDivider, QuotientsAroundEveryMultipleAndAtTheRangesEnd) {
  for (const int64_t d : kDivisors) {
    SCOPED_TRACE(d);
    const ExactDivider divider(d);
    const int64_t largest = 65536 * d - 1;
    for (int64_t q = 0; q <= 65535; ++q) {
      for (const int64_t offset : {int64_t{-1}, int64_t{0}, int64_t{1}}) {
        const int64_t n = q * d + offset;
        if (n < 0 || n > largest) {
          continue;
        }
        ASSERT_EQ(divider.Divide(n), n / d) << "numerator " << n;
        ASSERT_EQ(divider.Divide(-n), -n / d) << "numerator " << -n;
      }
    }
    EXPECT_EQ(divider.Divide(largest), largest / d);
    EXPECT_EQ(divider.Divide(-largest), -largest / d);
  }
}

}  // namespace
}  // namespace sorvane
