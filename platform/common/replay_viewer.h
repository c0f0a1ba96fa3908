// Watching a replay's run in the window: its recorded input and draws fed back through the game's
// own path on the shell, at normal speed or fast-forward, with its sound, until it ends or the
// player leaves it; the title the player came from is shown again unchanged.
#pragma once

#include "game/game.h"
#include "platform/common/replay_check.h"
#include "platform/common/run_replay.h"
#include "platform/common/shell.h"
#include "toolkit/cue_interface.h"
#include "toolkit/form_event.h"

namespace sorvane {

// The key that switches fast-forward on and off while a replay plays; Esc (the pause key) leaves.
constexpr int kFastForwardKey = kVkSpace;
// How many times faster than recorded a fast-forwarded replay plays.
constexpr int kFastForwardTimes = 8;

enum class Watched {
  kToItsEnd,  // the run played until its loop returned
  kLeft,      // the player left it midway
};

// Plays replay's run (a genuine one, as CheckReplay says) on shell with the cues of sound, in a
// game of its own whose score store is of memory, so nothing of the player's files changes. The
// shell shows title's form again afterwards. A close request meanwhile ends the program as in a
// run (ProgramExit). The run's every refresh and event processing goes to watch as well.
Watched WatchReplay(Shell& shell, SoundCues& sound, Game& title, const RunReplay& replay,
                    const ReplayWatch& watch = {});

}  // namespace sorvane
