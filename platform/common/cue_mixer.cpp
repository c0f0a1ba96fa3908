// Each output frame reads its voice's wave at the exact point in time it stands for, linearly
// between the two source frames around it, so no converted copy of a wave is ever held.
#include "platform/common/cue_mixer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace sorvane {
namespace {

constexpr int kOutputChannels = 2;

// One channel of one source frame as a 16-bit value; a mono frame feeds both channels.
template <int kBits, int kChannels>
int32_t SampleAt(const uint8_t* samples, int64_t frame, int channel) {
  const int source = kChannels == 1 ? 0 : channel;
  const auto index = static_cast<size_t>(frame * kChannels + source);
  if constexpr (kBits == 8) {
    // 8-bit samples are unsigned, with silence at 128.
    return (static_cast<int32_t>(samples[index]) - 128) * 256;
  } else {
    const auto low = static_cast<uint16_t>(samples[2 * index]);
    const auto high = static_cast<uint16_t>(samples[2 * index + 1]);
    return static_cast<int16_t>(static_cast<uint16_t>(low | (high << 8U)));
  }
}

// The voice of slot among voices kept in slot order; none when the slot holds none.
template <class Voices>
auto* FindIn(Voices& voices, int slot) {
  const auto found = std::lower_bound(voices.begin(), voices.end(), slot,
                                      [](const auto& entry, int s) { return entry.first < s; });
  return found != voices.end() && found->first == slot ? &found->second : nullptr;
}

}  // namespace

int64_t CueMixer::Length(const Voice& voice, int64_t outputRate) {
  // The last output frame is the last one that still starts inside the wave.
  const int64_t rate = voice.sound.sampleRate;
  return (voice.frames * outputRate + rate - 1) / rate;
}

void CueMixer::SetOutputRate(int outputRate) {
  for (auto& [slot, voice] : voices_) {
    voice.position = voice.position * outputRate / divider_.Divisor();
  }
  divider_ = ExactDivider(outputRate);
}

CueMixer::Voice* CueMixer::Find(int slot) { return FindIn(voices_, slot); }

const CueMixer::Voice* CueMixer::Find(int slot) const { return FindIn(voices_, slot); }

void CueMixer::Load(int slot, WaveSound sound) {
  Voice voice;
  const int frameBytes = sound.channels * sound.bitsPerSample / 8;
  voice.frames = static_cast<int64_t>(sound.samples.size()) / frameBytes;
  voice.sound = std::move(sound);
  if (Voice* kept = Find(slot)) {
    *kept = std::move(voice);
    return;
  }
  const auto at = std::lower_bound(voices_.begin(), voices_.end(), slot,
                                   [](const auto& entry, int s) { return entry.first < s; });
  voices_.emplace(at, slot, std::move(voice));
}

void CueMixer::Unload(int slot) {
  std::erase_if(voices_, [slot](const auto& entry) { return entry.first == slot; });
}

void CueMixer::PlayFromStart(int slot) {
  if (Voice* voice = Find(slot)) {
    voice->position = 0;
    voice->playing = true;
  }
}

void CueMixer::Halt(int slot) {
  if (Voice* voice = Find(slot)) {
    voice->playing = false;
  }
}

void CueMixer::HaltAll() {
  for (auto& [slot, voice] : voices_) {
    voice.playing = false;
  }
}

bool CueMixer::IsPlaying(int slot) const {
  const Voice* voice = Find(slot);
  return voice != nullptr && voice->playing;
}

int CueMixer::VoicesPlaying() const {
  return static_cast<int>(std::count_if(voices_.begin(), voices_.end(),
                                        [](const auto& entry) { return entry.second.playing; }));
}

int64_t CueMixer::LengthInFrames(int slot) const {
  const Voice* voice = Find(slot);
  return voice == nullptr ? 0 : Length(*voice, divider_.Divisor());
}

void CueMixer::SetGain(double gain) {
  gain_ = static_cast<int32_t>(std::lround(std::clamp(gain, 0.0, 1.0) * kUnityGain));
}

template <int kBits, int kChannels>
void CueMixer::AddFrames(Voice& voice, std::span<int32_t> sum) const {
  // Held in locals for the loop: the compiler cannot tell the sums' stores from the voice's.
  const uint8_t* samples = voice.sound.samples.data();
  const ExactDivider divider = divider_;
  const int64_t rate = voice.sound.sampleRate;
  const int64_t outputRate = divider.Divisor();
  const int64_t end = Length(voice, outputRate);
  const int64_t last = voice.frames - 1;
  int64_t position = voice.position;
  // The source frame at or before this output frame's time, and how far past it the time lies
  // in 1/outputRate: stepped on by the source rate per output frame, not divided out anew.
  int64_t frame = position * rate / outputRate;
  int64_t toward = position * rate % outputRate;
  size_t at = 0;
  for (; at < sum.size() && position < end; at += kOutputChannels, ++position) {
    const int64_t next = std::min(frame + 1, last);
    // |to - from| < 2^16 and toward < outputRate: inside the divider's exact range.
    const auto between = [&](int channel) {
      const int64_t from = SampleAt<kBits, kChannels>(samples, frame, channel);
      const int64_t to = SampleAt<kBits, kChannels>(samples, next, channel);
      return static_cast<int32_t>(from + divider.Divide((to - from) * toward));
    };
    if constexpr (kChannels == 1) {
      // A mono frame feeds both channels alike: worked out once.
      const int32_t mono = between(0);
      sum[at] += mono;
      sum[at + 1] += mono;
    } else {
      sum[at] += between(0);
      sum[at + 1] += between(1);
    }
    toward += rate;
    while (toward >= outputRate) {
      toward -= outputRate;
      ++frame;
    }
  }
  voice.position = position;
  if (position >= end) {
    voice.playing = false;
  }
}

void CueMixer::AddVoice(Voice& voice, std::span<int32_t> sum) const {
  const bool mono = voice.sound.channels == 1;
  if (voice.sound.bitsPerSample == 8) {
    mono ? AddFrames<8, 1>(voice, sum) : AddFrames<8, 2>(voice, sum);
  } else {
    mono ? AddFrames<16, 1>(voice, sum) : AddFrames<16, 2>(voice, sum);
  }
}

void CueMixer::Mix(std::span<int16_t> output) {
  // Most buffers of a run hold no cue: silence, without a pass over the samples.
  if (std::none_of(voices_.begin(), voices_.end(),
                   [](const auto& entry) { return entry.second.playing; })) {
    std::fill(output.begin(), output.end(), int16_t{0});
    return;
  }
  // A stretch at a time, so the sum needs no memory beyond the stack.
  constexpr size_t kStretch = size_t{256} * kOutputChannels;
  std::array<int32_t, kStretch> sum{};
  for (size_t begin = 0; begin < output.size(); begin += kStretch) {
    const size_t count = std::min(kStretch, output.size() - begin);
    const std::span<int32_t> part(sum.data(), count);
    std::fill(part.begin(), part.end(), 0);
    for (auto& [slot, voice] : voices_) {
      if (voice.playing) {
        AddVoice(voice, part);
      }
    }
    if (gain_ == kUnityGain) {
      // x * 2^16 / 2^16 is x for any sum of voices: the clamp alone, in 32 bits.
      for (size_t i = 0; i < count; ++i) {
        output[begin + i] = static_cast<int16_t>(std::clamp<int32_t>(
            part[i], std::numeric_limits<int16_t>::min(), std::numeric_limits<int16_t>::max()));
      }
      continue;
    }
    for (size_t i = 0; i < count; ++i) {
      const int64_t scaled = static_cast<int64_t>(part[i]) * gain_ / kUnityGain;
      output[begin + i] = static_cast<int16_t>(std::clamp<int64_t>(
          scaled, std::numeric_limits<int16_t>::min(), std::numeric_limits<int16_t>::max()));
    }
  }
}

}  // namespace sorvane
