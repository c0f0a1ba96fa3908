// Every run recorded as it is played: its start, its input by event processing and its draws,
// handed over as a replay when the run has ended.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "game/run_watcher.h"
#include "platform/common/run_replay.h"
#include "toolkit/run_draws.h"

namespace sorvane {

class RunRecorder final : public RunWatcher {
 public:
  // setsBest: the run stored a new best distance (a death's on the first try, or the escape).
  using Finished = std::function<void(const RunReplay& replay, bool setsBest)>;

  // draws must be the source the game draws from.
  RunRecorder(RecordingRandomSource& draws, Finished finished)
      : draws_(draws), finished_(std::move(finished)) {}

  void RunStarts(const Game& g, int index) override;
  void EventsFetched() override;
  void EventTaken(const FormEvent& event) override;
  void RunScored(int16_t distance) override;
  void RunEnded(const Game& g) override;

 private:
  RecordingRandomSource& draws_;
  Finished finished_;
  RunReplay replay_;
  bool recording_ = false;
  bool tooLong_ = false;
  uint64_t fetches_ = 0;
  int16_t bestBefore_ = 0;
  std::optional<int16_t> scored_;
};

}  // namespace sorvane
