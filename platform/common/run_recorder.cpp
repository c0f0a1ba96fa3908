// The recorder: a run's start state, events and draws kept from its click to the end of its loop.
#include "platform/common/run_recorder.h"

#include "game/run.h"
#include "game/startup.h"

namespace sorvane {

void RunRecorder::RunStarts(const Game& g, int index) {
  replay_ = RunReplay{};
  KeepRunStart(g, index, replay_);
  recording_ = true;
  tooLong_ = false;
  fetches_ = 0;
  bestBefore_ = g.state.HighScore;
  scored_.reset();
  draws_.Begin();
}

void RunRecorder::EventsFetched() {
  if (recording_) {
    ++fetches_;
  }
}

void RunRecorder::EventTaken(const FormEvent& event) {
  if (!recording_) {
    return;
  }
  if (replay_.inputs.size() >= kReplayMaxInputs) {
    tooLong_ = true;
    return;
  }
  replay_.inputs.push_back({fetches_, event});
}

void RunRecorder::RunScored(int16_t distance) {
  if (recording_) {
    scored_ = distance;
  }
}

void RunRecorder::RunEnded(const Game& g) {
  if (!recording_) {
    return;
  }
  recording_ = false;
  replay_.draws = draws_.Take();
  if (!scored_ || tooLong_ || draws_.Broken()) {
    return;
  }
  replay_.gameVersion = kVersion;
  replay_.distance = *scored_;
  // The game stores a death's distance only when it beats the best (on the first try), and the
  // escape's always.
  const int16_t best = g.state.HighScore;
  const bool setsBest = best == *scored_ && (best != bestBefore_ || best == kExitDistance);
  if (finished_) {
    finished_(replay_, setsBest);
  }
}

}  // namespace sorvane
