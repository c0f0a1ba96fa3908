// K-weighting and gating of integrated loudness, and a Butterworth high-pass for energy shares.
#include "loudness.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>
#include <vector>

namespace wavegen {
namespace {

// A second-order section in direct form I, a0 normalised to 1.
struct Biquad {
  double b0 = 1.0;
  double b1 = 0.0;
  double b2 = 0.0;
  double a1 = 0.0;
  double a2 = 0.0;

  std::vector<double> Apply(std::span<const double> in) const {
    std::vector<double> out(in.size());
    double x1 = 0.0;
    double x2 = 0.0;
    double y1 = 0.0;
    double y2 = 0.0;
    for (size_t i = 0; i < in.size(); ++i) {
      const double y = b0 * in[i] + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
      x2 = x1;
      x1 = in[i];
      y2 = y1;
      y1 = y;
      out[i] = y;
    }
    return out;
  }
};

// The two K-weighting stages, from their analogue prototypes through the bilinear transform, so
// that any sample rate gets them (at 48 kHz they are the recommendation's tabled coefficients).
Biquad KWeightingShelf(int rate) {
  constexpr double kCentreHz = 1681.974450955533;
  constexpr double kGainDb = 3.999843853973347;
  constexpr double kQ = 0.7071752369554196;
  const double k = std::tan(std::numbers::pi * kCentreHz / rate);
  const double vh = std::pow(10.0, kGainDb / 20.0);
  const double vb = std::pow(vh, 0.4996667741545416);
  const double a0 = 1.0 + k / kQ + k * k;
  return {(vh + vb * k / kQ + k * k) / a0, 2.0 * (k * k - vh) / a0, (vh - vb * k / kQ + k * k) / a0,
          2.0 * (k * k - 1.0) / a0, (1.0 - k / kQ + k * k) / a0};
}

Biquad KWeightingHighPass(int rate) {
  constexpr double kCornerHz = 38.13547087602444;
  constexpr double kQ = 0.5003270373238773;
  const double k = std::tan(std::numbers::pi * kCornerHz / rate);
  const double a0 = 1.0 + k / kQ + k * k;
  return {1.0, -2.0, 1.0, 2.0 * (k * k - 1.0) / a0, (1.0 - k / kQ + k * k) / a0};
}

// One section of a Butterworth high-pass of quality q (bilinear transform, prewarped corner).
Biquad HighPass(int rate, double cornerHz, double q) {
  const double k = std::tan(std::numbers::pi * cornerHz / rate);
  const double a0 = 1.0 + k / q + k * k;
  const double gain = 1.0 / a0;
  return {gain, -2.0 * gain, gain, 2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
}

double Energy(std::span<const double> s) {
  double sum = 0.0;
  for (const double v : s) {
    sum += v * v;
  }
  return sum;
}

double LoudnessOf(double meanSquare) { return -0.691 + 10.0 * std::log10(meanSquare); }

}  // namespace

std::optional<double> IntegratedLoudness(std::span<const double> samples, int rate) {
  if (samples.empty() || rate <= 0) {
    return std::nullopt;
  }
  const std::vector<double> weighted =
      KWeightingHighPass(rate).Apply(KWeightingShelf(rate).Apply(samples));
  const auto blockLength = std::min(weighted.size(), static_cast<size_t>(std::lround(0.4 * rate)));
  const auto hop = std::max<size_t>(1, static_cast<size_t>(std::lround(0.1 * rate)));
  std::vector<double> blocks;  // mean square of each block
  for (size_t start = 0; start + blockLength <= weighted.size(); start += hop) {
    const std::span<const double> block(weighted.data() + start, blockLength);
    blocks.push_back(Energy(block) / static_cast<double>(blockLength));
  }

  constexpr double kAbsoluteGate = -70.0;
  constexpr double kRelativeGate = -10.0;
  const auto gatedMean = [&blocks](double gate) -> std::optional<double> {
    double sum = 0.0;
    size_t count = 0;
    for (const double z : blocks) {
      if (z > 0.0 && LoudnessOf(z) > gate) {
        sum += z;
        ++count;
      }
    }
    return count > 0 ? std::optional<double>(sum / static_cast<double>(count)) : std::nullopt;
  };
  const std::optional<double> loud = gatedMean(kAbsoluteGate);
  if (!loud) {
    return std::nullopt;
  }
  const std::optional<double> kept = gatedMean(LoudnessOf(*loud) + kRelativeGate);
  return LoudnessOf(kept.value_or(*loud));
}

double EnergyShareAbove(std::span<const double> samples, int rate, double cutoffHz) {
  const double total = Energy(samples);
  if (total <= 0.0) {
    return 0.0;
  }
  // The fourth-order Butterworth poles as two sections: q = 1 / (2 cos(pi/8)), 1 / (2 cos(3pi/8)).
  const double q1 = 1.0 / (2.0 * std::cos(std::numbers::pi / 8.0));
  const double q2 = 1.0 / (2.0 * std::cos(3.0 * std::numbers::pi / 8.0));
  const std::vector<double> high =
      HighPass(rate, cutoffHz, q2).Apply(HighPass(rate, cutoffHz, q1).Apply(samples));
  return Energy(high) / total;
}

}  // namespace wavegen
