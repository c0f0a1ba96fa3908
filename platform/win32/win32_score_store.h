// The score store on Win32 file calls: a named lock for the folder, a new file of our own beside
// the score, flushed to disk, then moved over it with MoveFileExW.
#pragma once

#include <functional>

#include "toolkit/score_store.h"

namespace sorvane {

class Win32ScoreStore final : public ScoreStore {
 public:
  // The points between a replace's steps, in order, as the POSIX store has them. kWaitingForLock
  // comes only when another replace holds the lock, just before this one waits for it.
  enum class Step { kWaitingForLock, kLocked, kDecided, kTempWritten, kRenamed };

  StoredFile Read(const std::filesystem::path& file, size_t limit) override;
  ReplaceResult Replace(
      const std::filesystem::path& file, size_t limit,
      const std::function<std::optional<std::string>(const StoredFile& stored)>& decide) override;

  // Called at each step of a replace, for tests that hold one replace at a step while another
  // runs; the program leaves it empty.
  std::function<void(Step)> onStep;

 private:
  void Reached(Step step) const {
    if (onStep) {
      onStep(step);
    }
  }
};

}  // namespace sorvane
