// The real sound-cue layer on SDL_mixer.
#pragma once

#include <memory>

#include "shell/sound_cues.h"

namespace sorvane {

// Opens the audio device; with no device at all the cues stay silent.
std::unique_ptr<SoundCues> CreateMixerSoundCues();

}  // namespace sorvane
