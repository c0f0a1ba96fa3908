// One simulated program session: start-up, games on the menu, runs at full speed on the virtual
// clock, the invariants after every frame, and how each run ended.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/common/run_replay.h"
#include "tests/sim/invariants.h"
#include "tests/sim/players.h"
#include "tests/sim/replay_format.h"

namespace sorvane::sim {

struct SessionConfig {
  uint64_t gameSeed = 1;
  std::optional<std::vector<float>> gameDraws;  // the game's draws, instead of the seed
  int games = 1;                                // close once this many were played; 0: no limit
  int64_t maxFrames = 0;                        // stop after this many frames; 0: no limit
  bool checksums = false;                       // keep a checksum of every frame shown
  GameOptions options;                          // the language and flashing the game runs with
  // Called when a game has ended: its last try is over, it was given up for a new one, or the
  // session ended.
  std::function<void(int game, const std::vector<RunResult>& runs)> onGameEnd;
  // Called after every run-loop frame, before its checks, with the session's frame number.
  std::function<void(const Game& g, int64_t frame)> onFrame;
  // When set, every run is recorded as the program records it (its draws through the recording
  // source) and handed over when it ends, with the checksums of what the run showed.
  std::function<void(const RunReplay& replay, bool setsBest, const std::vector<uint32_t>& shown)>
      onRunRecorded;
};

struct SessionResult {
  int64_t frames = 0;  // run-loop frames
  int games = 0;
  std::vector<RunResult> runs;
  Violations violations;  // the first check that failed, with its frame; empty when all held
  std::vector<ScriptedInput> inputs;  // every event the player gave, as a script
  ReplayResults results;              // what a replay pins
};

SessionResult RunSession(const SessionConfig& config, Player& player);

// The config a replay file describes.
SessionConfig ConfigOf(const Replay& replay);

// A readable list of the differences between pinned and actual results, the first differing
// frame first; empty when they agree.
std::vector<std::string> CompareResults(const ReplayResults& expected, const ReplayResults& actual);

}  // namespace sorvane::sim
