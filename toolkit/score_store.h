// The seam for the one small file the game keeps: a bounded read, and a whole-file replace made
// under a lock, that lets the caller look at the bytes on disk before it decides what to write.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace sorvane {

// What lies at the file's path, and the first bytes of it when it is a regular file.
struct StoredFile {
  enum class Kind {
    kMissing,  // nothing there (or the folder is missing)
    kRegular,
    kOther,  // a directory, pipe or device, or a path that cannot even be looked at
  };
  Kind kind = Kind::kMissing;
  bool readable = false;  // for kRegular: its bytes could be read
  std::string bytes;      // at most the limit asked for
  bool whole = false;     // bytes are all of the file
};

enum class ReplaceResult {
  kReplaced,  // the new bytes are in the file's place
  kKept,      // the caller chose to keep what is stored
  kFailed,    // nothing changed: the old file (if any) is as it was and nothing is left beside it
};

// Every copy of the program that runs at the same time goes through one of these per process;
// the lock makes their replaces of one file take turns.
class ScoreStore {
 public:
  virtual ~ScoreStore() = default;

  // The file's first `limit` bytes. Never blocks: a pipe or device in its place is kOther.
  virtual StoredFile Read(const std::filesystem::path& file, size_t limit) = 0;

  // Holding a lock that every copy of the program takes for this file (its folder's, so the
  // files kept beside the score, the best run's replay too, take turns with it): reads the file
  // as Read does and hands it to decide. When decide returns bytes, they go to a new file of our
  // own beside it (a name no one else uses, created, never opened if it exists), reach the
  // disk, and that file is renamed over the old one, keeping the old file's mode (and owner
  // where the system allows). A file this user may not write is never replaced (kFailed), nor
  // is a directory. decide runs at most once, under the lock.
  virtual ReplaceResult Replace(
      const std::filesystem::path& file, size_t limit,
      const std::function<std::optional<std::string>(const StoredFile& stored)>& decide) = 0;
};

}  // namespace sorvane
