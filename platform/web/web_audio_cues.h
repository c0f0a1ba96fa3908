// The sound cues in the browser: the media-command cues played through the page's Web Audio.
#pragma once

#include <memory>
#include <string>

#include "platform/common/audio_idle.h"
#include "toolkit/cue_player.h"

namespace sorvane {

// One Web Audio buffer per slot, every source into one gain node, so the cues mix. Until the
// page's first click or key the browser keeps the audio suspended and a play stays silent. The
// audio sleeps as a desktop's device closes, its loaded cues kept; a cue played wakes it.
class WebAudioCueBackend final : public CueBackend, public SleepingAudioDevice {
 public:
  bool Load(int slot, const std::string& path) override;
  void PlayFromStart(int slot) override;
  void Halt(int slot) override;
  bool IsPlaying(int slot) override;
  void Unload(int slot) override;
  void SetGain(double gain) override;

  bool DeviceOpen() const override;
  bool CuePlaying() override;
  void CloseDevice() override;
  void OpenDevice() override;
};

// The cues; *device, when given, is set to their backend, for the audio's idle rule.
std::unique_ptr<MediaSoundCues> CreateWebAudioSoundCues(WebAudioCueBackend** device = nullptr);

}  // namespace sorvane
