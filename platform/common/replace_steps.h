// The steps of a file store's replace, the same for the store of every system, where tests hold
// one replace while another runs.
#pragma once

#include <functional>

namespace sorvane {

class ReplaceSteps {
 public:
  // The points between a replace's steps, in order. kWaitingForLock comes only when another
  // replace holds the lock, just before this one waits for it.
  enum class Step { kWaitingForLock, kLocked, kDecided, kTempWritten, kRenamed };

  // Called at each step of a replace, for tests that hold one replace at a step while another
  // runs; the program leaves it empty.
  std::function<void(Step)> onStep;

 protected:
  void Reached(Step step) const {
    if (onStep) {
      onStep(step);
    }
  }
};

}  // namespace sorvane
