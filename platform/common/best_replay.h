// The best run kept beside the score file: its replay saved through the score store, checked
// first, never over the replay of a higher best.
#pragma once

#include <filesystem>

#include "platform/common/run_replay.h"
#include "toolkit/score_store.h"

namespace sorvane {

enum class KeepResult {
  kKept,        // the replay is the best run's now
  kHigherKept,  // the stored replay claims more and stays
  kNotGenuine,  // playing it again gave another distance: nothing is written
  kFailed,      // the store could not write it; what was stored is untouched
};

// Saves replay as dataDir/best.replay under the store's lock for that folder (the score file's).
KeepResult KeepBestReplay(ScoreStore& store, const std::filesystem::path& dataDir,
                          const RunReplay& replay);

}  // namespace sorvane
