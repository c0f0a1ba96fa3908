// The cues' mixer for a device that asks for samples: one voice per slot, each wave kept in its
// own format and converted to the output's rate and sample type as it is mixed, summed with a
// clamp.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "platform/common/exact_divider.h"
#include "platform/common/wave_file.h"

namespace sorvane {

class CueMixer {
 public:
  // Mixes interleaved 16-bit stereo at outputRate frames a second.
  explicit CueMixer(int outputRate) : divider_(outputRate) {}

  // A device opened at another rate: voices under way go on at the same point in time.
  void SetOutputRate(int outputRate);

  // Holds sound in slot, replacing what was there, silent until played.
  void Load(int slot, WaveSound sound);
  void Unload(int slot);
  bool Loaded(int slot) const { return Find(slot) != nullptr; }

  // Starts the slot's sound from its beginning, also when it is under way.
  void PlayFromStart(int slot);
  void Halt(int slot);
  void HaltAll();
  bool IsPlaying(int slot) const;
  int VoicesPlaying() const;

  // Scales the mixed sum (0 silent .. 1 as recorded).
  void SetGain(double gain);

  // Fills output (interleaved left, right) with the sum of the voices playing, each moved on
  // by as many frames; silence where none plays.
  void Mix(std::span<int16_t> output);

  // Output frames the slot's sound lasts at the output rate.
  int64_t LengthInFrames(int slot) const;

 private:
  struct Voice {
    WaveSound sound;
    int64_t frames = 0;    // source frames in sound
    int64_t position = 0;  // output frames played since the start
    bool playing = false;
  };

  Voice* Find(int slot);
  const Voice* Find(int slot) const;
  static int64_t Length(const Voice& voice, int64_t outputRate);
  // Adds the voice's next sum.size() / 2 frames into sum and moves it on.
  void AddVoice(Voice& voice, std::span<int32_t> sum) const;
  // The same for a wave of kBits-bit samples in kChannels channels.
  template <int kBits, int kChannels>
  void AddFrames(Voice& voice, std::span<int32_t> sum) const;

  // Divides by the output rate, which every output frame's interpolation does.
  ExactDivider divider_;
  int32_t gain_ = kUnityGain;
  // The voices in slot order, side by side: the audio thread walks them at every buffer with
  // its caches gone cold since the last, where each node of a tree would cost a miss.
  std::vector<std::pair<int, Voice>> voices_;

  static constexpr int32_t kUnityGain = 1 << 16;
};

}  // namespace sorvane
