// The proof of a replay: its run played again headless, on a virtual clock with no window and no
// sound, from its start state with its own input and draws, to the distance it reaches.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "game/game.h"
#include "platform/common/run_replay.h"
#include "toolkit/score_store.h"

namespace sorvane {

// Exit statuses of --verify-replay.
constexpr int kReplayGenuine = 0;
constexpr int kReplayNotMatching = 1;
constexpr int kReplayNotAReplay = 2;

// The longest run a replay may hold: at 50 frames a second, well over an hour of one run.
constexpr int64_t kReplayMaxRefreshes = 250000;

struct ReplayVerdict {
  int status = kReplayNotAReplay;
  std::optional<int16_t> reached;  // where the run played again ended
  std::string text;                // one line saying what the check found
};

// Watches a run played again: at every refresh and event processing, with the game as it is.
struct ReplayWatch {
  std::function<void(const Game& g)> onRefresh;
  std::function<void(const Game& g)> onFetch;
};

// How the run of a replay went when played again.
struct ReplayedRun {
  std::optional<int16_t> reached;  // the distance scored, if the run ended with one
  int16_t distance = 0;            // the distance where the run stopped
  bool ended = false;              // the run's loop returned
  bool asRecorded = false;         // every event and draw used, none wanting, within the bounds
  std::string astray;              // how it went another way, when it did
};

// Plays the replay's run again headless. The run's every refresh and event processing goes to
// watch.
ReplayedRun PlayReplayHeadless(const RunReplay& replay, const ReplayWatch& watch = {});

// Parses and plays again: genuine, not matching, or not a replay.
ReplayVerdict CheckReplay(std::string_view bytes);
// The same for a file as the store read it (bounded, never blocking on a pipe or device).
ReplayVerdict CheckStoredReplay(const StoredFile& stored);
// The whole answer of --verify-replay: reads the file through store, prints the verdict (stdout,
// or stderr for a file that is not a replay) under name, and returns the exit status.
int VerifyReplayFile(ScoreStore& store, const std::filesystem::path& file, const std::string& name);

}  // namespace sorvane
