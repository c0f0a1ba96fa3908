// Placeholder until the sound-cue layer lands: the cues are neither opened nor closed.
#include "shell/sound_commands.h"

namespace sorvane {

void OpenSoundCues(Game& /*g*/) {}
void CloseSoundCues(Game& /*g*/) {}
bool CueIsPlaying(Game& /*g*/, const std::string& /*alias*/) { return false; }

}  // namespace sorvane
