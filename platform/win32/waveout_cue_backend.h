// The cue player on waveOut: one output device per cue, so the cues mix as the system mixes
// every program's sound, with no mixing thread of our own.
#pragma once

#include <windows.h>
// After windows.h, whose types it uses.
#include <mmsystem.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "toolkit/cue_player.h"

namespace sorvane {

class WaveOutCueBackend final : public CueBackend {
 public:
  WaveOutCueBackend() = default;
  ~WaveOutCueBackend() override;
  WaveOutCueBackend(const WaveOutCueBackend&) = delete;
  WaveOutCueBackend& operator=(const WaveOutCueBackend&) = delete;

  // Opens a device for the slot in the wave's own format; false when the file is no wave we
  // play or no device opens (then the cue stays silent).
  bool Load(int slot, const std::string& path) override;
  void PlayFromStart(int slot) override;
  void Halt(int slot) override;
  bool IsPlaying(int slot) override;
  void Unload(int slot) override;
  // Through each device's own volume, so no sample is touched.
  void SetGain(double gain) override;

 private:
  struct Voice {
    HWAVEOUT device = nullptr;
    std::vector<uint8_t> samples;
    WAVEHDR header{};
    bool prepared = false;
    bool written = false;
  };
  static void Close(Voice& voice);
  void ApplyGain(const Voice& voice) const;

  std::map<int, std::unique_ptr<Voice>> voices_;
  double gain_ = 1.0;
};

// The real sound-cue layer on Windows: the media-command cues played through waveOut.
std::unique_ptr<MediaSoundCues> CreateWaveOutSoundCues();

}  // namespace sorvane
