// The cues' mixer read in its output samples: each wave format at its own pitch and length,
// voices summed with a clamp, and a cue stopped or started again while it sounds.
#include "platform/common/cue_mixer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace sorvane {
namespace {

constexpr int kOutputRate = 44100;

// A wave whose frame i holds value(i, channel) in 16-bit terms (8-bit waves keep the high byte).
WaveSound MakeWave(int rate, int channels, int bits, int frames,
                   const std::function<int(int frame, int channel)>& value) {
  WaveSound sound;
  sound.sampleRate = rate;
  sound.channels = channels;
  sound.bitsPerSample = bits;
  for (int i = 0; i < frames; ++i) {
    for (int c = 0; c < channels; ++c) {
      const int v = value(i, c);
      if (bits == 8) {
        sound.samples.push_back(static_cast<uint8_t>(v / 256 + 128));
      } else {
        const auto u = static_cast<uint16_t>(static_cast<int16_t>(v));
        sound.samples.push_back(static_cast<uint8_t>(u & 0xffU));
        sound.samples.push_back(static_cast<uint8_t>(u >> 8U));
      }
    }
  }
  return sound;
}

WaveSound Constant(int value, int frames = 1000) {
  return MakeWave(kOutputRate, 1, 16, frames, [value](int, int) { return value; });
}

// frames of interleaved stereo output.
std::vector<int16_t> Mixed(CueMixer& mixer, int frames) {
  std::vector<int16_t> out(static_cast<size_t>(frames) * 2, 12345);
  mixer.Mix(out);
  return out;
}

int16_t Left(const std::vector<int16_t>& out, int frame) { return out[2 * size_t(frame)]; }
int16_t Right(const std::vector<int16_t>& out, int frame) { return out[2 * size_t(frame) + 1]; }

// Output frames at which the left channel goes from below zero to above it (zeros between the
// two are the halfway points of a step, and do not count as a crossing of their own).
std::vector<int> RisingCrossings(const std::vector<int16_t>& out) {
  std::vector<int> at;
  std::optional<bool> wasPositive;
  for (int f = 0; f < static_cast<int>(out.size() / 2); ++f) {
    const int v = Left(out, f);
    if (v == 0) {
      continue;
    }
    if (wasPositive == false && v > 0) {
      at.push_back(f);
    }
    wasPositive = v > 0;
  }
  return at;
}

struct FormatCase {
  const char* name;
  int rate;
  int channels;
  int bits;
};

// A square wave of 20 source frames a period, its right channel (if any) the left's opposite:
// mixed at 44.1 kHz it lasts and repeats the same time, so its output frames scale by the rates'
// ratio, and every wave is heard at its pitch whatever its format.
TEST(CueMixer, EachWaveFormatPlaysAtItsOwnPitchAndLength) {
  const std::vector<FormatCase> cases = {
      {"22 kHz mono 16-bit", 22050, 1, 16},
      {"44.1 kHz stereo 16-bit", 44100, 2, 16},
      {"11 kHz mono 8-bit", 11025, 1, 8},
      {"22 kHz stereo 8-bit", 22050, 2, 8},
  };
  constexpr int kPeriod = 20;
  constexpr int kFrames = 1000;  // 50 periods
  constexpr int kAmplitude = 8192;
  for (const FormatCase& c : cases) {
    SCOPED_TRACE(c.name);
    CueMixer mixer(kOutputRate);
    mixer.Load(0, MakeWave(c.rate, c.channels, c.bits, kFrames, [](int frame, int channel) {
                 const int sign = (frame % kPeriod) < kPeriod / 2 ? 1 : -1;
                 return (channel == 0 ? sign : -sign) * kAmplitude;
               }));
    const int stretch = kOutputRate / c.rate;  // output frames per source frame
    const int length = kFrames * stretch;
    EXPECT_EQ(mixer.LengthInFrames(0), length);
    mixer.PlayFromStart(0);
    // Mixed in device-sized buffers, as a device asks for them.
    std::vector<int16_t> out;
    for (int buffer = 0; buffer < 5; ++buffer) {
      const std::vector<int16_t> part = Mixed(mixer, 1024);
      out.insert(out.end(), part.begin(), part.end());
    }
    ASSERT_GT(out.size() / 2, size_t(length) + 100);
    EXPECT_FALSE(mixer.IsPlaying(0)) << "still playing after its length";

    // Length: the last frame is sound, everything after it silence.
    EXPECT_EQ(Left(out, length - 1), -kAmplitude);
    for (int f = length; f < static_cast<int>(out.size() / 2); ++f) {
      ASSERT_EQ(Left(out, f), 0) << "sound at output frame " << f;
      ASSERT_EQ(Right(out, f), 0) << "sound at output frame " << f;
    }
    // Pitch: one rising crossing a period, each the period's output frames apart.
    const std::vector<int> rising = RisingCrossings(out);
    ASSERT_EQ(rising.size(), size_t(kFrames / kPeriod - 1));
    for (size_t i = 1; i < rising.size(); ++i) {
      EXPECT_EQ(rising[i] - rising[i - 1], kPeriod * stretch) << "crossing " << i;
    }
    // The level holds between steps, and a mono wave feeds both sides.
    EXPECT_EQ(Left(out, 0), kAmplitude);
    EXPECT_EQ(Right(out, 0), c.channels == 1 ? kAmplitude : -kAmplitude);
  }
}

// Between two source frames the output lies on the straight line between them, not on a step.
TEST(CueMixer, AnUpsampledWaveIsInterpolatedBetweenItsFrames) {
  CueMixer mixer(kOutputRate);
  mixer.Load(0, MakeWave(22050, 1, 16, 3, [](int frame, int) { return frame * 1000; }));
  mixer.PlayFromStart(0);
  const std::vector<int16_t> out = Mixed(mixer, 8);
  const std::vector<int> left = {Left(out, 0), Left(out, 1), Left(out, 2),
                                 Left(out, 3), Left(out, 4), Left(out, 5)};
  EXPECT_EQ(left, (std::vector<int>{0, 500, 1000, 1500, 2000, 2000}));
  EXPECT_EQ(Left(out, 6), 0);
}

struct RateCase {
  const char* name;
  int rate;
  int channels;
};

// A rate that does not divide 44.1 kHz, above or below it: each output frame still lies on the
// line between the two source frames around its exact time (frame f at f x rate / 44100 source
// frames), however the device cuts the output into buffers.
TEST(CueMixer, AnyRateIsReadAtEachOutputFramesExactTimeAcrossBuffers) {
  const std::vector<RateCase> cases = {
      {"48 kHz mono", 48000, 1},
      {"32 kHz stereo", 32000, 2},
      {"96 kHz stereo", 96000, 2},
      {"8 kHz mono", 8000, 1},
  };
  constexpr int kFrames = 600;
  const auto value = [](int frame, int channel) {
    return (frame * 37 % 1000) * (channel == 0 ? 20 : -13);
  };
  for (const RateCase& c : cases) {
    SCOPED_TRACE(c.name);
    CueMixer mixer(kOutputRate);
    mixer.Load(0, MakeWave(c.rate, c.channels, 16, kFrames, value));
    mixer.PlayFromStart(0);
    const auto length = static_cast<int>(mixer.LengthInFrames(0));
    std::vector<int16_t> out;
    for (int buffer = 1; out.size() / 2 < size_t(length) + 10; buffer = buffer % 97 + 13) {
      const std::vector<int16_t> part = Mixed(mixer, buffer);
      out.insert(out.end(), part.begin(), part.end());
    }
    for (int f = 0; f < length; ++f) {
      const int64_t time = int64_t{f} * c.rate;
      const auto frame = static_cast<int>(time / kOutputRate);
      const int64_t toward = time % kOutputRate;
      const int next = std::min(frame + 1, kFrames - 1);
      for (int channel = 0; channel < 2; ++channel) {
        const int source = c.channels == 1 ? 0 : channel;
        const int64_t from = value(frame, source);
        const int64_t to = value(next, source);
        const int64_t expected = from + (to - from) * toward / kOutputRate;
        ASSERT_EQ(out[2 * size_t(f) + size_t(channel)], expected)
            << "output frame " << f << ", channel " << channel;
      }
    }
    EXPECT_EQ(Left(out, length), 0);
    EXPECT_FALSE(mixer.IsPlaying(0));
  }
}

struct SumCase {
  const char* name;
  int first;
  int second;
  double gain;
  int expected;
};

TEST(CueMixer, TwoCuesAtOnceSumWithAClampNotAWrapAround) {
  const std::vector<SumCase> cases = {
      {"a plain sum", 12000, -2000, 1.0, 10000},
      {"past the top", 30000, 30000, 1.0, 32767},
      {"past the bottom", -30000, -30000, 1.0, -32768},
      {"the loudest of both", 32767, 32767, 1.0, 32767},
      // The volume applies to the sum before the clamp: turned down, loud cues do not clip.
      {"at half volume", 30000, 30000, 0.5, 30000},
      {"muted", 30000, 30000, 0.0, 0},
  };
  for (const SumCase& c : cases) {
    SCOPED_TRACE(c.name);
    CueMixer mixer(kOutputRate);
    mixer.Load(3, Constant(c.first));
    mixer.Load(7, Constant(c.second));
    mixer.SetGain(c.gain);
    mixer.PlayFromStart(3);
    mixer.PlayFromStart(7);
    EXPECT_EQ(mixer.VoicesPlaying(), 2);
    const std::vector<int16_t> out = Mixed(mixer, 64);
    for (const int16_t sample : out) {
      ASSERT_EQ(sample, c.expected);
    }
  }
}

struct FullRangeCase {
  const char* name;
  int rate;
  int channels;
  int bits;
  double gain;
};

// Waves that jump across the whole 16-bit range, two at once, in every format and at volumes
// from muted to full: every output sample is the definition's own (each voice on the line between
// its source frames in 64-bit integers, the sum scaled by the volume in 1/65536, then clamped),
// whatever faster arithmetic the mixer uses for it.
TEST(CueMixer, EverySampleIsTheExactInterpolatedScaledAndClampedSum) {
  const std::vector<FullRangeCase> cases = {
      {"22 kHz mono 16-bit at full volume", 22050, 1, 16, 1.0},
      {"22 kHz mono 16-bit turned down", 22050, 1, 16, 0.37},
      {"48 kHz stereo 16-bit at full volume", 48000, 2, 16, 1.0},
      {"11 kHz stereo 8-bit turned down", 11025, 2, 8, 0.8},
      {"7 kHz mono 8-bit at full volume", 7000, 1, 8, 1.0},
      {"44.1 kHz stereo 16-bit muted", 44100, 2, 16, 0.0},
  };
  constexpr int kFrames = 700;
  // Extremes, steps of the full range and values between, from a fixed pseudo-random sequence.
  const auto value = [](int salt) {
    return [salt](int frame, int channel) {
      const uint32_t mixed = (uint32_t(frame) * 2654435761U) ^ (uint32_t(salt + channel) * 40503U);
      switch (mixed % 4) {
        case 0:
          return frame % 2 == 0 ? 32767 : -32768;
        case 1:
          return -32768 + int(mixed >> 16U);
        default:
          return int((mixed >> 8U) % 65536U) - 32768;
      }
    };
  };
  for (const FullRangeCase& c : cases) {
    SCOPED_TRACE(c.name);
    const auto first = value(1);
    const auto second = value(7);
    const WaveSound waves[] = {MakeWave(c.rate, c.channels, c.bits, kFrames, first),
                               MakeWave(c.rate, c.channels, c.bits, kFrames / 2, second)};
    CueMixer mixer(kOutputRate);
    mixer.Load(0, waves[0]);
    mixer.Load(1, waves[1]);
    mixer.SetGain(c.gain);
    mixer.PlayFromStart(0);
    mixer.PlayFromStart(1);
    const int length = int(mixer.LengthInFrames(0));
    std::vector<int16_t> out;
    for (int buffer = 1; out.size() / 2 < size_t(length) + 10; buffer = buffer % 600 + 173) {
      const std::vector<int16_t> part = Mixed(mixer, buffer);
      out.insert(out.end(), part.begin(), part.end());
    }
    // What a sample of a wave holds once read: 8-bit waves keep only the high byte.
    const auto stored = [&](const std::function<int(int, int)>& v, int frame, int channel) {
      const int sample = v(frame, c.channels == 1 ? 0 : channel);
      return c.bits == 8 ? sample / 256 * 256 : sample;
    };
    const auto voice = [&](const std::function<int(int, int)>& v, int frames, int f, int channel) {
      const int64_t end = (int64_t{frames} * kOutputRate + c.rate - 1) / c.rate;
      if (f >= end) {
        return int64_t{0};
      }
      const int64_t time = int64_t{f} * c.rate;
      const auto frame = static_cast<int>(time / kOutputRate);
      const int next = std::min(frame + 1, frames - 1);
      const int64_t from = stored(v, frame, channel);
      const int64_t to = stored(v, next, channel);
      return from + (to - from) * (time % kOutputRate) / kOutputRate;
    };
    const auto gain = int64_t{std::lround(c.gain * 65536)};
    for (int f = 0; f < length; ++f) {
      for (int channel = 0; channel < 2; ++channel) {
        const int64_t sum =
            voice(first, kFrames, f, channel) + voice(second, kFrames / 2, f, channel);
        const int64_t expected = std::clamp<int64_t>(sum * gain / 65536, -32768, 32767);
        ASSERT_EQ(out[2 * size_t(f) + size_t(channel)], expected)
            << "output frame " << f << ", channel " << channel;
      }
    }
  }
}

TEST(CueMixer, ACueStoppedMidwayFallsSilentAndTheOthersPlayOn) {
  CueMixer mixer(kOutputRate);
  mixer.Load(0, Constant(1000));
  mixer.Load(1, Constant(20));
  mixer.PlayFromStart(0);
  mixer.PlayFromStart(1);
  EXPECT_EQ(Left(Mixed(mixer, 300), 299), 1020);
  mixer.Halt(0);
  EXPECT_FALSE(mixer.IsPlaying(0));
  EXPECT_TRUE(mixer.IsPlaying(1));
  const std::vector<int16_t> after = Mixed(mixer, 300);
  for (const int16_t sample : after) {
    ASSERT_EQ(sample, 20);
  }
  mixer.HaltAll();
  EXPECT_EQ(mixer.VoicesPlaying(), 0);
  for (const int16_t sample : Mixed(mixer, 300)) {
    ASSERT_EQ(sample, 0);
  }
}

TEST(CueMixer, ACueStartedAgainMidwayStartsFromItsBeginning) {
  CueMixer mixer(kOutputRate);
  mixer.Load(0, MakeWave(22050, 1, 16, 1000, [](int frame, int) { return frame * 7 - 3000; }));
  mixer.PlayFromStart(0);
  const std::vector<int16_t> first = Mixed(mixer, 400);
  Mixed(mixer, 333);  // well inside the cue's 2000 output frames
  ASSERT_TRUE(mixer.IsPlaying(0));
  mixer.PlayFromStart(0);
  EXPECT_EQ(Mixed(mixer, 400), first);
  // And it lasts its whole length again from there.
  Mixed(mixer, 2000 - 400 - 1);
  EXPECT_TRUE(mixer.IsPlaying(0));
  Mixed(mixer, 1);
  EXPECT_FALSE(mixer.IsPlaying(0));
}

// Slots loaded in any order, one loaded again with another sound and one unloaded between
// others: each slot plays its own sound, and the rest are untouched.
TEST(CueMixer, EachSlotKeepsItsOwnSoundWhateverTheOrderOfLoadsAndUnloads) {
  CueMixer mixer(kOutputRate);
  mixer.Load(7, Constant(700));
  mixer.Load(2, Constant(200));
  mixer.Load(5, Constant(500));
  mixer.Load(9, Constant(900));
  mixer.Load(5, Constant(50));
  mixer.Unload(7);
  EXPECT_FALSE(mixer.Loaded(7));
  for (const int slot : {2, 5, 9}) {
    EXPECT_TRUE(mixer.Loaded(slot)) << "slot " << slot;
  }
  const std::vector<std::pair<int, int>> alone = {{2, 200}, {5, 50}, {9, 900}, {7, 0}};
  for (const auto& [slot, level] : alone) {
    mixer.PlayFromStart(slot);
    EXPECT_EQ(Left(Mixed(mixer, 10), 9), level) << "slot " << slot;
    mixer.HaltAll();
  }
  mixer.PlayFromStart(2);
  mixer.PlayFromStart(9);
  EXPECT_EQ(mixer.VoicesPlaying(), 2);
  EXPECT_EQ(Left(Mixed(mixer, 10), 9), 1100);
}

TEST(CueMixer, AnUnloadedOrUnknownSlotIsSilentAndNeverPlaying) {
  CueMixer mixer(kOutputRate);
  mixer.Load(0, Constant(1000));
  mixer.PlayFromStart(0);
  mixer.Unload(0);
  mixer.PlayFromStart(5);
  EXPECT_FALSE(mixer.IsPlaying(0));
  EXPECT_FALSE(mixer.IsPlaying(5));
  EXPECT_FALSE(mixer.Loaded(0));
  for (const int16_t sample : Mixed(mixer, 100)) {
    ASSERT_EQ(sample, 0);
  }
}

}  // namespace
}  // namespace sorvane
