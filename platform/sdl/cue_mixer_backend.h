// The cue player on SDL's own audio: our mixer fills the device's buffers from its callback.
#pragma once

#include <SDL_audio.h>

#include <functional>
#include <memory>
#include <span>
#include <string>

#include "platform/common/audio_idle.h"
#include "platform/common/cue_mixer.h"
#include "toolkit/cue_player.h"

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
  // Sees each buffer as it goes to the device, on the audio thread.
  using OutputWatch = std::function<void(std::span<const int16_t> mixed)>;

  // Brings up SDL's audio and opens the default device; with no device everything stays silent
  // and every Load fails. Closed later (CloseDevice), it opens again by itself for a cue, or
  // ahead of need through OpenDevice.
  MixerCueBackend();
  ~MixerCueBackend() override;
  MixerCueBackend(const MixerCueBackend&) = delete;
  MixerCueBackend& operator=(const MixerCueBackend&) = delete;

  bool Load(int slot, const std::string& path) override;
  void PlayFromStart(int slot) override;
  void Halt(int slot) override;
  bool IsPlaying(int slot) override;
  void Unload(int slot) override;
  // Scales the mixed sum, for every voice at once.
  void SetGain(double gain) override;

  bool AudioOpen() const { return device_ != 0; }
  // The format the device was opened with (what the mixer writes).
  const SDL_AudioSpec& Opened() const { return opened_; }
  int VoicesPlaying();
  void WatchOutput(OutputWatch watch);

  bool DeviceOpen() const override { return device_ != 0; }
  bool CuePlaying() override;
  void CloseDevice() override;
  void OpenDevice() override;

 private:
  static void Fill(void* self, Uint8* stream, int len);
  bool Open();
  // True when the device is open, opening it again if it was closed while idle.
  bool EnsureOpen();

  // Holds the audio thread off the mixer while the caller changes it.
  class Locked {
   public:
    explicit Locked(SDL_AudioDeviceID device);
    ~Locked();
    Locked(const Locked&) = delete;
    Locked& operator=(const Locked&) = delete;

   private:
    SDL_AudioDeviceID device_;
  };

  bool subsystemUp_ = false;
  bool deviceFound_ = false;  // it opened once: a closed device is asleep, not missing
  SDL_AudioDeviceID device_ = 0;
  SDL_AudioSpec opened_{};
  CueMixer mixer_{kCueSampleRate};
  OutputWatch watch_;
};

// The real sound-cue layer: the media-command cues played through our mixer on SDL's audio.
// Opens the audio device; with no device at all the cues stay silent. backend, when given, is
// set to the backend, whose device the platform may then let sleep.
std::unique_ptr<MediaSoundCues> CreateMixerSoundCues(MixerCueBackend** backend = nullptr);

}  // namespace sorvane
