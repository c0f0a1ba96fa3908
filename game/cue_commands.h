// The game's sound commands that carry more than a fixed text: opening, closing, the status query.
#pragma once

#include "game/game.h"

namespace sorvane {

// Opens the five cues in the order ice, hot, freeze, bomb, ju-.
void OpenSoundCues(Game& g);
// Stops every cue that is playing (a run left midway, as a replay watched is).
void StopSoundCues(Game& g);
// Closes them in the same order.
void CloseSoundCues(Game& g);

// "status <alias> mode" into StatusBuf (reply length 10); true when its first seven characters,
// in lower case, read "playing".
bool CueIsPlaying(Game& g, const std::string& alias);

}  // namespace sorvane
