// Synthesises the game's five sound effects into wave files, the same bytes on every run.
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
#include <string>
#include <vector>

namespace {

constexpr int kRate = 22050;
constexpr double kTwoPi = 2.0 * std::numbers::pi;
// Peak after normalising: well below full scale, so nothing clips on the way out.
constexpr double kPeak = 0.8;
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

// Scales to the common peak and ramps both ends so that no cue starts or stops with a click.
void Finish(Samples& s) {
  double peak = 0.0;
  for (const double v : s) {
    peak = std::max(peak, std::abs(v));
  }
  const double gain = peak > 0.0 ? kPeak / peak : 0.0;
  const auto fadeIn = static_cast<size_t>(kFadeInSeconds * kRate);
  const auto fadeOut = static_cast<size_t>(kFadeOutSeconds * kRate);
  for (size_t i = 0; i < s.size(); ++i) {
    double ramp = 1.0;
    if (i < fadeIn) {
      ramp = static_cast<double>(i) / static_cast<double>(fadeIn);
    }
    const size_t fromEnd = s.size() - 1 - i;
    if (fromEnd < fadeOut) {
      ramp = std::min(ramp, static_cast<double>(fromEnd) / static_cast<double>(fadeOut));
    }
    s[i] *= gain * ramp;
  }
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

// Explosion: a sharp noise burst, then a low rumble that dies away.
Samples Explosion() {
  Noise noise(0x5EED0004ULL);
  LowPass rumble(0.02);
  LowPass thud(0.004);
  double phase = 0.0;
  return Render(1.4, [&](double t) {
    const double white = noise.Next();
    const double burst = white * std::exp(-t * 18.0);
    const double low = rumble.Step(white) * 6.0 * std::exp(-t * 2.5);
    phase += kTwoPi * (55.0 - 15.0 * t) / kRate;
    const double boom = std::sin(phase) * 0.6 * std::exp(-t * 3.0) + thud.Step(white) * 10.0;
    return burst + low + boom * std::exp(-t * 1.5);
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

bool WriteWave(const std::filesystem::path& file, const Samples& s) {
  std::vector<uint8_t> bytes;
  const auto put16 = [&](uint32_t v) {
    bytes.push_back(static_cast<uint8_t>(v & 0xFFU));
    bytes.push_back(static_cast<uint8_t>((v >> 8U) & 0xFFU));
  };
  const auto put32 = [&](uint32_t v) {
    put16(v & 0xFFFFU);
    put16(v >> 16U);
  };
  // Byte by byte: gcc 12 misreads a ranged insert here as an overflow.
  const auto putTag = [&](const char* tag) {
    for (int i = 0; i < 4; ++i) {
      bytes.push_back(static_cast<uint8_t>(tag[i]));
    }
  };
  const auto dataBytes = static_cast<uint32_t>(s.size() * 2);
  putTag("RIFF");
  put32(36 + dataBytes);
  putTag("WAVE");
  putTag("fmt ");
  put32(16);
  put16(1);  // PCM
  put16(1);  // mono
  put32(kRate);
  put32(kRate * 2);
  put16(2);
  put16(16);
  putTag("data");
  put32(dataBytes);
  for (const double v : s) {
    const auto sample = static_cast<int16_t>(std::lround(v * 32767.0));
    put16(static_cast<uint16_t>(sample));
  }
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  out.close();
  return !out.fail();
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
    Finish(s);
    if (!WriteWave(folder / effect.file, s)) {
      std::fprintf(stderr, "sorvane_wavegen: cannot write %s\n",
                   (folder / effect.file).string().c_str());
      return 1;
    }
  }
  return 0;
}
