// The real sound-cue layer: the media-command cues played through SDL_mixer.
#include "shell/sdl/mixer_sound_cues.h"

#include "shell/media_cues.h"
#include "shell/sdl/mixer_backend.h"

namespace sorvane {

std::unique_ptr<SoundCues> CreateMixerSoundCues() {
  return std::make_unique<MediaSoundCues>(std::make_unique<MixerCueBackend>());
}

}  // namespace sorvane
