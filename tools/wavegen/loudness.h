// How loud a sound is to a listener (integrated loudness, K-weighted and gated) and how much of
// its energy lies above a frequency: the measures the wave generator levels its cues by.
#pragma once

#include <optional>
#include <span>

namespace wavegen {

// Integrated loudness in LUFS of a mono signal in full-scale units (1.0 = 0 dBFS), measured as
// ITU-R BS.1770 does: K-weighting (a high shelf near 1.7 kHz and a high-pass near 38 Hz), mean
// square over blocks of 400 ms every 100 ms, blocks below -70 LUFS dropped, then those more than
// 10 LU below the mean of the rest. A sound shorter than one block is one block of its own
// length, so short cues get a figure too. None for silence or an empty signal.
std::optional<double> IntegratedLoudness(std::span<const double> samples, int rate);

// The share (0..1) of the signal's energy that passes a fourth-order Butterworth high-pass at
// cutoffHz: how much of a sound a speaker that plays nothing below cutoffHz still gives out.
double EnergyShareAbove(std::span<const double> samples, int rate, double cutoffHz);

}  // namespace wavegen
