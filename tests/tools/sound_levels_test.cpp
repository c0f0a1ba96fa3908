// The loudness meter against figures the measure defines, and the committed cues against it: one
// loudness for all five, headroom left, and an explosion that small speakers can play.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "loudness.h"
#include "wave_file.h"

namespace {

using wavegen::EnergyShareAbove;
using wavegen::IntegratedLoudness;

std::vector<double> Sine(double hz, double amplitude, double seconds, int rate) {
  std::vector<double> s(static_cast<size_t>(seconds * rate));
  for (size_t i = 0; i < s.size(); ++i) {
    s[i] = amplitude * std::sin(2.0 * std::numbers::pi * hz * static_cast<double>(i) / rate);
  }
  return s;
}

std::vector<double> Joined(std::vector<double> a, const std::vector<double>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// A full-scale 1 kHz sine in one channel reads -3.01 LUFS; each 20 dB down reads 20 LU less.
TEST(Loudness, ReferenceSineReadsItsDefinedLevelAtEveryRate) {
  struct Case {
    int rate;
    double amplitude;
    double lufs;
  };
  const Case table[] = {{48000, 1.0, -3.01},
                        {44100, 1.0, -3.01},
                        {22050, 1.0, -3.01},
                        {22050, 0.1, -23.01},
                        {48000, 0.01, -43.01}};
  for (const auto& [rate, amplitude, lufs] : table) {
    const std::optional<double> measured =
        IntegratedLoudness(Sine(1000.0, amplitude, 3.0, rate), rate);
    ASSERT_TRUE(measured.has_value());
    EXPECT_NEAR(*measured, lufs, 0.05) << rate << " Hz, amplitude " << amplitude;
  }
}

// Blocks that straddle the end of a tone count as they are; past them, how much silence or much
// quieter sound follows makes no difference, while a part 6 dB down is kept and lowers the mean.
TEST(Loudness, GatesLeaveOutSilenceAndMuchQuieterParts) {
  constexpr int kRate = 22050;
  const std::vector<double> tone = Sine(1000.0, 0.1, 2.0, kRate);
  const auto after = [&](double amplitude, double seconds) {
    return IntegratedLoudness(Joined(tone, Sine(1000.0, amplitude, seconds, kRate)), kRate).value();
  };
  EXPECT_NEAR(after(0.0, 10.0), after(0.0, 0.5), 0.01);        // below the absolute gate
  EXPECT_NEAR(after(0.0032, 10.0), after(0.0032, 0.5), 0.01);  // 30 dB down: below the relative
  EXPECT_LT(after(0.05, 10.0), after(0.05, 0.5) - 2.0);
  EXPECT_FALSE(IntegratedLoudness(std::vector<double>(size_t{10} * kRate, 0.0), kRate).has_value());
  EXPECT_FALSE(IntegratedLoudness({}, kRate).has_value());
}

TEST(Loudness, LowFrequenciesCountForLessAndHighOnesForMore) {
  constexpr int kRate = 22050;
  const double at1k = IntegratedLoudness(Sine(1000.0, 0.5, 2.0, kRate), kRate).value();
  EXPECT_LT(IntegratedLoudness(Sine(25.0, 0.5, 2.0, kRate), kRate).value(), at1k - 5.0);
  EXPECT_GT(IntegratedLoudness(Sine(4000.0, 0.5, 2.0, kRate), kRate).value(), at1k + 2.5);
}

TEST(Loudness, ASoundShorterThanABlockIsMeasuredOverItsOwnLength) {
  constexpr int kRate = 22050;
  const std::optional<double> blip = IntegratedLoudness(Sine(1000.0, 1.0, 0.25, kRate), kRate);
  ASSERT_TRUE(blip.has_value());
  EXPECT_NEAR(*blip, -3.01, 0.1);
}

TEST(EnergyShare, FourthOrderHighPassSplitsAtItsCorner) {
  constexpr int kRate = 22050;
  EXPECT_GT(EnergyShareAbove(Sine(1000.0, 0.5, 2.0, kRate), kRate, 150.0), 0.99);
  EXPECT_LT(EnergyShareAbove(Sine(50.0, 0.5, 2.0, kRate), kRate, 150.0), 0.01);
  EXPECT_NEAR(EnergyShareAbove(Sine(150.0, 0.5, 2.0, kRate), kRate, 150.0), 0.5, 0.03);
  EXPECT_EQ(EnergyShareAbove(std::vector<double>(100, 0.0), kRate, 150.0), 0.0);
}

TEST(WaveFile, SamplesSurviveTheFileToWithinOneStepAndClampAtFullScale) {
  const wavegen::Wave wave{22050, {0.0, 0.5, -0.5, 0.99999, 1.7, -1.7, 1e-6}};
  const std::string path = ::testing::TempDir() + "sound_levels_round_trip.wav";
  ASSERT_TRUE(wavegen::WriteWave(path, wave));
  std::string error;
  const std::optional<wavegen::Wave> back = wavegen::ReadWave(path, error);
  ASSERT_TRUE(back.has_value()) << error;
  EXPECT_EQ(back->rate, 22050);
  const std::vector<double> expected = {0.0, 0.5, -0.5, 0.99999, 1.0, -32768.0 / 32767.0, 0.0};
  ASSERT_EQ(back->samples.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_NEAR(back->samples[i], expected[i], 0.5 / 32767.0) << "sample " << i;
  }
}

// --- the cues as committed ---

struct CueFile {
  const char* name;
  double seconds;  // the cue's length, which the levelling must not change
};

constexpr CueFile kCues[] = {{"sorvane.wav", 0.9},
                             {"getitem.wav", 0.28},
                             {"freeze.wav", 1.1},
                             {"explosion.wav", 1.4},
                             {"cooloff.wav", 0.9}};

wavegen::Wave Committed(const char* name) {
  std::string error;
  std::optional<wavegen::Wave> wave =
      wavegen::ReadWave(std::string(SORVANE_SOUND_DIR) + "/" + name, error);
  EXPECT_TRUE(wave.has_value()) << error;
  return wave.value_or(wavegen::Wave{});
}

TEST(CommittedCues, AllFiveHaveOneLoudnessAndHeadroom) {
  for (const CueFile& cue : kCues) {
    SCOPED_TRACE(cue.name);
    const wavegen::Wave wave = Committed(cue.name);
    EXPECT_EQ(wave.rate, 22050);
    EXPECT_EQ(wave.samples.size(), static_cast<size_t>(cue.seconds * 22050));
    const std::optional<double> lufs = IntegratedLoudness(wave.samples, wave.rate);
    ASSERT_TRUE(lufs.has_value());
    EXPECT_NEAR(*lufs, -20.0, 0.1);
    double peak = 0.0;
    for (const double v : wave.samples) {
      peak = std::max(peak, std::abs(v));
    }
    EXPECT_LE(peak, 0.9);
  }
}

// Most of the blast is where small speakers play, and a rumble stays below it.
TEST(CommittedCues, TheExplosionIsMostlyAbove150HzAndKeepsItsRumble) {
  const wavegen::Wave wave = Committed("explosion.wav");
  const double above = EnergyShareAbove(wave.samples, wave.rate, 150.0);
  EXPECT_GT(above, 0.6);
  EXPECT_LT(above, 0.8);
}

}  // namespace
