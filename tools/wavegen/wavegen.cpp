// Synthesises the game's five sound effects into wave files levelled to one loudness, the same
// bytes on every run.
//
// Usage: sorvane_wavegen <output folder>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "loudness.h"
#include "wave_file.h"

namespace {

constexpr int kRate = 22050;
constexpr double kTwoPi = 2.0 * std::numbers::pi;
// Every cue is levelled to this integrated loudness, so that none stands out over another.
constexpr double kLoudnessLufs = -20.0;
// No cue may peak above this after levelling: headroom for the peaks between samples that a
// resampling mixer makes, so nothing clips on the way out.
constexpr double kPeakCeiling = 0.9;
constexpr double kFadeInSeconds = 0.004;
constexpr double kFadeOutSeconds = 0.03;

using Samples = std::vector<double>;

// A fixed-seed generator of our own, so the noise is the same on every machine.
class Noise {
 public:
  explicit Noise(uint64_t seed) : state_(seed) {}
  // Uniform in [-1, 1).
  double Next() {
    state_ += 0x9E3779B97F4A7C15ULL;
    uint64_t z = state_;
    z = (z ^ (z >> 30U)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27U)) * 0x94D049BB133111EBULL;
    z ^= z >> 31U;
    return static_cast<double>(z >> 11U) / static_cast<double>(1ULL << 52U) - 1.0;
  }

 private:
  uint64_t state_;
};

// One-pole low-pass; coefficient a in (0, 1], larger lets more through.
class LowPass {
 public:
  explicit LowPass(double a) : a_(a) {}
  double Step(double x) {
    y_ += a_ * (x - y_);
    return y_;
  }

 private:
  double a_;
  double y_ = 0.0;
};

Samples Render(double seconds, const std::function<double(double t)>& voice) {
  const auto count = static_cast<size_t>(seconds * kRate);
  Samples out(count);
  for (size_t i = 0; i < count; ++i) {
    out[i] = voice(static_cast<double>(i) / kRate);
  }
  return out;
}

// Ramps both ends so that no cue starts or stops with a click, then scales it to the common
// loudness. False, with the reason, when that would take its peak above the ceiling.
bool Finish(Samples& s, std::string& error) {
  const auto fadeIn = static_cast<size_t>(kFadeInSeconds * kRate);
  const auto fadeOut = static_cast<size_t>(kFadeOutSeconds * kRate);
  double peak = 0.0;
  for (size_t i = 0; i < s.size(); ++i) {
    double ramp = 1.0;
    if (i < fadeIn) {
      ramp = static_cast<double>(i) / static_cast<double>(fadeIn);
    }
    const size_t fromEnd = s.size() - 1 - i;
    if (fromEnd < fadeOut) {
      ramp = std::min(ramp, static_cast<double>(fromEnd) / static_cast<double>(fadeOut));
    }
    s[i] *= ramp;
    peak = std::max(peak, std::abs(s[i]));
  }
  const std::optional<double> loudness = wavegen::IntegratedLoudness(s, kRate);
  if (!loudness) {
    error = "it is silent";
    return false;
  }
  const double gain = std::pow(10.0, (kLoudnessLufs - *loudness) / 20.0);
  if (peak * gain > kPeakCeiling) {
    error = "at " + std::to_string(kLoudnessLufs) + " LUFS it would peak at " +
            std::to_string(peak * gain) + ", above " + std::to_string(kPeakCeiling);
    return false;
  }
  for (double& v : s) {
    v *= gain;
  }
  return true;
}

// Icicle: a glassy bell whose inharmonic partials glide downward as it falls.
Samples Icicle() {
  double phase1 = 0.0;
  double phase2 = 0.0;
  double phase3 = 0.0;
  return Render(0.9, [&](double t) {
    const double pitch = 1900.0 * std::pow(0.55, t / 0.9);
    phase1 += kTwoPi * pitch / kRate;
    phase2 += kTwoPi * pitch * 2.76 / kRate;
    phase3 += kTwoPi * pitch * 5.40 / kRate;
    return std::sin(phase1) * std::exp(-t * 4.0) + 0.5 * std::sin(phase2) * std::exp(-t * 7.0) +
           0.25 * std::sin(phase3) * std::exp(-t * 12.0);
  });
}

// Pickup: a bright blip rising in two steps, a few odd harmonics for a square-ish edge.
Samples Pickup() {
  double phase = 0.0;
  return Render(0.28, [&](double t) {
    const double pitch = t < 0.09 ? 880.0 + 2000.0 * t : 1320.0 + 3000.0 * (t - 0.09);
    phase += kTwoPi * pitch / kRate;
    const double tone = std::sin(phase) + std::sin(3.0 * phase) / 3.0 + std::sin(5.0 * phase) / 5.0;
    return tone * std::exp(-t * 6.0);
  });
}

// Freeze: ice crackling in sparse sharp clicks over a shimmering high cluster.
Samples Freeze() {
  Noise noise(0x5EED0003ULL);
  LowPass body(0.6);
  double crackle = 0.0;
  double phase1 = 0.0;
  double phase2 = 0.0;
  double phase3 = 0.0;
  return Render(1.1, [&](double t) {
    if (noise.Next() > 0.994 - 0.004 * t) {
      crackle = noise.Next() > 0.0 ? 1.0 : -1.0;
    }
    crackle *= 0.86;
    const double click = body.Step(crackle * std::abs(noise.Next()));
    phase1 += kTwoPi * 3100.0 / kRate;
    phase2 += kTwoPi * 3730.0 / kRate;
    phase3 += kTwoPi * 4410.0 / kRate;
    const double shimmer =
        (std::sin(phase1) + std::sin(phase2) + std::sin(phase3)) * (0.5 + 0.5 * std::sin(t * 40.0));
    return click + 0.12 * shimmer * std::min(1.0, t * 3.0) * std::exp(-t * 1.5);
  });
}

// Explosion: a sharp noise burst, then a low rumble that dies away. Laptop and phone speakers
// play little below 150 Hz, so the blast also has a body there: a band of the same noise from
// about 180 Hz to 1 kHz, and the overtones of the boom (a soft clip of it), which the ear hears
// as the boom itself when its fundamental is missing.
Samples Explosion() {
  Noise noise(0x5EED0004ULL);
  LowPass rumble(0.02);
  LowPass thud(0.004);
  LowPass bandTop(0.25);
  LowPass bandBottom(0.05);
  LowPass overtoneFloor(0.043);
  double phase = 0.0;
  return Render(1.4, [&](double t) {
    const double white = noise.Next();
    const double burst = white * std::exp(-t * 18.0);
    const double low = rumble.Step(white) * 6.0 * std::exp(-t * 2.5);
    phase += kTwoPi * (55.0 - 15.0 * t) / kRate;
    const double boom = std::sin(phase) * 0.6 * std::exp(-t * 3.0) + thud.Step(white) * 10.0;
    const double band = (bandTop.Step(white) - bandBottom.Step(white)) * 5.0 * std::exp(-t * 2.5);
    const double driven = std::tanh(4.0 * boom);
    const double overtones = (driven - overtoneFloor.Step(driven)) * 0.8;
    return burst + low + (boom + band + overtones) * std::exp(-t * 1.5);
  });
}

// Cool-off ("ju-"): a hiss of high noise with a fluttering sizzle, fading out.
Samples CoolOff() {
  Noise noise(0x5EED0005ULL);
  LowPass smooth(0.5);
  double previous = 0.0;
  return Render(0.9, [&](double t) {
    const double white = smooth.Step(noise.Next());
    const double hiss = white - previous;  // a first difference keeps only the high end
    previous = white;
    const double flutter = 0.6 + 0.4 * std::sin(t * 90.0 + 3.0 * std::sin(t * 23.0));
    const double attack = std::min(1.0, t * 25.0);
    return hiss * flutter * attack * std::exp(-t * 2.2);
  });
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: sorvane_wavegen <output folder>\n", stderr);
    return 2;
  }
  const std::filesystem::path folder(argv[1]);
  struct Effect {
    const char* file;
    Samples (*make)();
  };
  const Effect effects[] = {
      {"sorvane.wav", Icicle},      {"getitem.wav", Pickup},  {"freeze.wav", Freeze},
      {"explosion.wav", Explosion}, {"cooloff.wav", CoolOff},
  };
  for (const Effect& effect : effects) {
    Samples s = effect.make();
    std::string error;
    if (!Finish(s, error)) {
      std::fprintf(stderr, "sorvane_wavegen: cannot level %s: %s\n", effect.file, error.c_str());
      return 1;
    }
    if (!wavegen::WriteWave(folder / effect.file, {kRate, s})) {
      std::fprintf(stderr, "sorvane_wavegen: cannot write %s\n",
                   (folder / effect.file).string().c_str());
      return 1;
    }
  }
  return 0;
}
