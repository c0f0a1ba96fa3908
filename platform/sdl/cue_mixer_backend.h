// The SDL_mixer player behind the sound cues: one mixer channel per cue slot.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "platform/common/audio_idle.h"
#include "toolkit/cue_player.h"

struct Mix_Chunk;

namespace sorvane {

// 1024 frames at 44100 Hz is 23.2 ms of mixing per buffer, so a cue starts within one buffer
// (under 25 ms) of its play command. The audio thread wakes once a buffer, silent or not, at a
// cost like a whole frame's on a virtual machine: half the buffer would double that.
constexpr int kCueSampleRate = 44100;
constexpr int kCueBufferFrames = 1024;
constexpr int kCueOutputChannels = 2;
static_assert(kCueBufferFrames * 1000 < 25 * kCueSampleRate, "a cue must start within 25 ms");

class MixerCueBackend final : public CueBackend, public SleepingAudioDevice {
 public:
  // Brings up SDL's audio and opens the default device; with no device everything stays silent
  // and every Load fails. Closed later (CloseDevice), it opens again by itself for a Load or a
  // cue, or ahead of need through OpenDevice.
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

  bool DeviceOpen() const override { return audioOpen_; }
  bool CuePlaying() override;
  void CloseDevice() override;
  void OpenDevice() override;

 private:
  struct Format {
    int frequency = 0;
    uint16_t format = 0;
    int channels = 0;
    bool operator==(const Format&) const = default;
  };

  bool Open();
  // True when the device is open, opening it again if it was closed while idle.
  bool EnsureOpen();

  bool subsystemUp_ = false;
  bool audioOpen_ = false;
  bool deviceFound_ = false;  // it opened once: a closed device is asleep, not missing
  Format chunkFormat_;        // what the loaded chunks were converted to
  double gain_ = 1.0;
  std::map<int, Mix_Chunk*> chunks_;
  std::map<int, std::string> paths_;
};

// The real sound-cue layer: the media-command cues played through SDL_mixer. Opens the audio
// device; with no device at all the cues stay silent. device, when given, is set to the backend,
// whose device the platform may then let sleep.
std::unique_ptr<MediaSoundCues> CreateMixerSoundCues(SleepingAudioDevice** device = nullptr);

}  // namespace sorvane
