// The score store on Win32 file calls: a named lock for the folder, a new file of our own beside
// the score, flushed to disk, then moved over it with MoveFileExW.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "platform/common/replace_steps.h"
#include "toolkit/score_store.h"

namespace sorvane {

// The name of the lock every copy of the program takes for a folder, in every session of the
// machine.
std::wstring ScoreLockName(const std::filesystem::path& folder);

// How long a save waits for a lock another copy holds before it fails, and how often it looks
// meanwhile whether the program was asked to end.
constexpr unsigned long kWin32LockWaitMs = 2000;
constexpr unsigned long kWin32LockPollMs = 10;

class Win32ScoreStore final : public ScoreStore, public ReplaceSteps {
 public:
  StoredFile Read(const std::filesystem::path& file, size_t limit) override;
  ReplaceResult Replace(
      const std::filesystem::path& file, size_t limit,
      const std::function<std::optional<std::string>(const StoredFile& stored)>& decide) override;

  // Asked while a save waits for the lock: true when the program has been asked to end, which
  // ends the wait (and fails the save) at once.
  std::function<bool()> endAsked;
  // The wait on the lock's mutex, for tests that hold it on a clock of their own:
  // WaitForSingleObject's answer.
  std::function<unsigned long(void* mutex, unsigned long ms)> waitForMutex;
};

}  // namespace sorvane
