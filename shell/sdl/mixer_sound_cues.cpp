// Placeholder until the SDL_mixer backend lands: commands are kept and nothing sounds.
#include "shell/sdl/mixer_sound_cues.h"

namespace sorvane {

std::unique_ptr<SoundCues> CreateMixerSoundCues() { return std::make_unique<RecordingSoundCues>(); }

}  // namespace sorvane
