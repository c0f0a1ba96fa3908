// The sound cues in the browser: the media-command cues played through the page's Web Audio.
#pragma once

#include <memory>
#include <string>

#include "toolkit/cue_player.h"

namespace sorvane {

// One Web Audio buffer per slot, every source into one gain node, so the cues mix. Until the
// page's first click or key the browser keeps the audio suspended and a play stays silent.
class WebAudioCueBackend final : public CueBackend {
 public:
  bool Load(int slot, const std::string& path) override;
  void PlayFromStart(int slot) override;
  void Halt(int slot) override;
  bool IsPlaying(int slot) override;
  void Unload(int slot) override;
  void SetGain(double gain) override;
};

std::unique_ptr<MediaSoundCues> CreateWebAudioSoundCues();

}  // namespace sorvane
