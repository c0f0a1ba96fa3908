// Prints how loud each wave file is (integrated loudness, peak) and how much of its energy lies
// above 150 Hz, where small speakers start to play.
//
// Usage: sorvane_soundlevels <wave file>...
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>

#include "loudness.h"
#include "wave_file.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fputs("usage: sorvane_soundlevels <wave file>...\n", stderr);
    return 2;
  }
  constexpr double kSmallSpeakerHz = 150.0;
  std::printf("%-16s %9s %9s %12s\n", "file", "LUFS", "peak dB", "above 150Hz");
  int status = 0;
  for (int i = 1; i < argc; ++i) {
    std::string error;
    const std::optional<wavegen::Wave> wave = wavegen::ReadWave(argv[i], error);
    if (!wave) {
      std::fprintf(stderr, "sorvane_soundlevels: %s\n", error.c_str());
      status = 1;
      continue;
    }
    double peak = 0.0;
    for (const double v : wave->samples) {
      peak = std::max(peak, std::abs(v));
    }
    const std::optional<double> lufs = wavegen::IntegratedLoudness(wave->samples, wave->rate);
    const double share = wavegen::EnergyShareAbove(wave->samples, wave->rate, kSmallSpeakerHz);
    const std::string name = std::string(argv[i]).substr(std::string(argv[i]).rfind('/') + 1);
    std::printf("%-16s %9.2f %9.2f %11.1f%%\n", name.c_str(), lufs.value_or(-HUGE_VAL),
                20.0 * std::log10(peak), 100.0 * share);
  }
  return status;
}
