// The SDL_mixer player behind the sound cues: one mixer channel per cue slot.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "toolkit/cue_player.h"

struct Mix_Chunk;

namespace sorvane {

// 512 frames at 44100 Hz is 11.6 ms of mixing per buffer, so a cue starts within one buffer
// (well under 25 ms) of its play command.
constexpr int kCueSampleRate = 44100;
constexpr int kCueBufferFrames = 512;
constexpr int kCueOutputChannels = 2;

class MixerCueBackend final : public CueBackend {
 public:
  // Brings up SDL's audio and opens the default device; with no device everything stays silent
  // and every Load fails.
  MixerCueBackend();
  ~MixerCueBackend() override;
  MixerCueBackend(const MixerCueBackend&) = delete;
  MixerCueBackend& operator=(const MixerCueBackend&) = delete;

  bool Load(int slot, const std::string& path) override;
  void PlayFromStart(int slot) override;
  void Halt(int slot) override;
  bool IsPlaying(int slot) override;
  void Unload(int slot) override;
  // The mixer's master volume, for every channel at once.
  void SetGain(double gain) override;

  bool AudioOpen() const { return audioOpen_; }

 private:
  bool subsystemUp_ = false;
  bool audioOpen_ = false;
  std::map<int, Mix_Chunk*> chunks_;
};

// The real sound-cue layer: the media-command cues played through SDL_mixer. Opens the audio
// device; with no device at all the cues stay silent.
std::unique_ptr<MediaSoundCues> CreateMixerSoundCues();

}  // namespace sorvane
