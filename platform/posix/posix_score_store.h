// The score store on POSIX file calls, for every platform layer that has them: a lock on the
// folder, a new file of our own beside the score (or beside the file a link in its place
// names), flushed, then renamed over it.
#pragma once

#include <sys/types.h>

#include <ctime>
#include <filesystem>
#include <functional>
#include <set>

#include "platform/common/replace_steps.h"
#include "toolkit/score_store.h"

namespace sorvane {

// The system calls whose rarer answers a read or a save must survive (a short write, EINTR, a
// write of nothing, a lock held elsewhere), for tests that give those answers; the program keeps
// the kernel's own.
struct FileCalls {
  std::function<ssize_t(int fd, void* buffer, size_t size)> read;
  std::function<ssize_t(int fd, const void* buffer, size_t size)> write;
  std::function<int(int fd, int operation)> flock;
  std::function<int(const timespec* pause, timespec* left)> nanosleep;

  static FileCalls System();
};

// How long a save waits for a lock another process holds before it fails, and how often it
// looks again meanwhile.
constexpr int kLockWaitMs = 2000;
constexpr int kLockPollMs = 10;

class PosixScoreStore final : public ScoreStore, public ReplaceSteps {
 public:
  StoredFile Read(const std::filesystem::path& file, size_t limit) override;
  ReplaceResult Replace(
      const std::filesystem::path& file, size_t limit,
      const std::function<std::optional<std::string>(const StoredFile& stored)>& decide) override;

  // Asked while a save waits for the lock: true when the program has been asked to end, which
  // ends the wait (and fails the save) at once.
  std::function<bool()> endAsked;
  FileCalls calls = FileCalls::System();

 private:
  // A save killed between its temporary and the rename leaves the temporary behind: the first
  // read of a file removes those of processes that are gone.
  void RemoveStaleTemporaries(const std::filesystem::path& file) const;
  // False when the lock is held elsewhere past the wait, or the program is asked to end.
  bool LockFolder(int dirFd);

  std::set<std::filesystem::path> tidied_;
};

}  // namespace sorvane
