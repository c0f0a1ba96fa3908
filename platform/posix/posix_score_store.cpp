// Reads with a bound and no blocking; replaces under flock on the folder (waited for a bounded
// time), through a file created with O_EXCL beside the old one (or beside the file a link in
// its place names), fsync'ed, given the old file's mode and owner, then renamed.
#include "platform/posix/posix_score_store.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <csignal>
#include <optional>
#include <random>
#include <string>
#include <string_view>

namespace sorvane {
namespace {

// A descriptor closed when it goes out of scope; closing the folder's also drops its lock.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() { Close(); }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int Get() const { return fd_; }
  bool Valid() const { return fd_ >= 0; }
  void Reset(int fd) {
    Close();
    fd_ = fd;
  }
  int Release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }
  // False when the close reports an error (for a written file: the data may not be stored).
  bool Close() {
    if (fd_ < 0) {
      return true;
    }
    const bool closed = ::close(fd_) == 0;
    fd_ = -1;
    return closed;
  }

 private:
  int fd_;
};

// Up to limit bytes, and whether they are all of the file.
bool ReadPrefix(const FileCalls& calls, int fd, size_t limit, StoredFile& stored) {
  stored.bytes.assign(limit, '\0');
  size_t got = 0;
  while (got < limit) {
    const ssize_t n = calls.read(fd, stored.bytes.data() + got, limit - got);
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n < 0) {
      stored.bytes.clear();
      return false;
    }
    if (n == 0) {
      break;
    }
    got += static_cast<size_t>(n);
  }
  stored.bytes.resize(got);
  if (got < limit) {
    stored.whole = true;
    return true;
  }
  char next = 0;
  ssize_t n = 0;
  do {
    n = calls.read(fd, &next, 1);
  } while (n < 0 && errno == EINTR);
  stored.whole = n == 0;
  return n >= 0;
}

// The file `name` in the folder dirFd (AT_FDCWD for a bare path). Only a regular file is
// opened: a pipe could block the open, and a device could do anything.
StoredFile ReadAt(const FileCalls& calls, int dirFd, const char* name, size_t limit) {
  StoredFile stored;
  struct stat info {};
  if (::fstatat(dirFd, name, &info, 0) != 0) {
    stored.kind =
        errno == ENOENT || errno == ENOTDIR ? StoredFile::Kind::kMissing : StoredFile::Kind::kOther;
    return stored;
  }
  if (!S_ISREG(info.st_mode)) {
    stored.kind = StoredFile::Kind::kOther;
    return stored;
  }
  stored.kind = StoredFile::Kind::kRegular;
  const Descriptor fd(::openat(dirFd, name, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (!fd.Valid()) {
    return stored;
  }
  struct stat opened {};
  if (::fstat(fd.Get(), &opened) != 0 || !S_ISREG(opened.st_mode)) {
    stored.kind = StoredFile::Kind::kOther;  // swapped for something else since the look
    return stored;
  }
  stored.readable = ReadPrefix(calls, fd.Get(), limit, stored);
  return stored;
}

bool WriteAll(const FileCalls& calls, int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = calls.write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n <= 0) {
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

// Follows the links in the file's place (a dotfile manager's, a synced folder's) to the file
// they name, which may not exist yet: dir becomes that file's folder and name its name there.
// False for a chain of links too long, or a folder that cannot be opened.
bool FollowLinks(Descriptor& dir, std::string& name) {
  constexpr int kMostLinks = 40;  // as the kernel's own limit for a path
  for (int hop = 0; hop < kMostLinks; ++hop) {
    struct stat info {};
    if (::fstatat(dir.Get(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISLNK(info.st_mode)) {
      return true;
    }
    std::string says(PATH_MAX, '\0');
    const ssize_t n = ::readlinkat(dir.Get(), name.c_str(), says.data(), says.size());
    if (n <= 0 || static_cast<size_t>(n) >= says.size()) {
      return false;
    }
    says.resize(static_cast<size_t>(n));
    const std::filesystem::path target(says);
    name = target.filename().string();
    const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
    // A relative link is relative to its own folder, which dir is.
    const int next = ::openat(dir.Get(), folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (next < 0 || name.empty()) {
      if (next >= 0) {
        ::close(next);
      }
      return false;
    }
    dir.Reset(next);
  }
  return false;
}

// The process id in a temporary's name, when name is one the store makes for file:
// "<file>.<pid>-<random>.tmp".
std::optional<pid_t> TemporaryOwner(std::string_view name, std::string_view file) {
  constexpr std::string_view kEnd = ".tmp";
  if (!name.starts_with(file) || !name.ends_with(kEnd) || name.size() <= file.size() + 1 ||
      name[file.size()] != '.') {
    return std::nullopt;
  }
  name = name.substr(file.size() + 1, name.size() - file.size() - 1 - kEnd.size());
  const size_t dash = name.find('-');
  if (dash == std::string_view::npos || dash + 1 == name.size()) {
    return std::nullopt;
  }
  const auto digits = [](std::string_view text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
  };
  pid_t pid = 0;
  const std::string_view pidText = name.substr(0, dash);
  const auto [end, ec] = std::from_chars(pidText.data(), pidText.data() + pidText.size(), pid);
  if (!digits(pidText) || !digits(name.substr(dash + 1)) || ec != std::errc() ||
      end != pidText.data() + pidText.size() || pid <= 0) {
    return std::nullopt;
  }
  return pid;
}

// A name beside the score that nobody else has: the process id and a random number.
std::string TempName(const std::string& target, std::random_device& random) {
  return target + "." + std::to_string(::getpid()) + "-" + std::to_string(random()) + ".tmp";
}

// Gives the new file what the old one had; the owner only where this user may give it.
void CopyModeAndOwner(int fd, const struct stat& old) {
  if (old.st_uid != ::geteuid() || old.st_gid != ::getegid()) {
    // Where neither is allowed the new file is this user's, as every file it creates.
    const bool given = ::fchown(fd, old.st_uid, old.st_gid) == 0 ||
                       ::fchown(fd, static_cast<uid_t>(-1), old.st_gid) == 0;
    (void)given;
  }
  const bool modeCopied = ::fchmod(fd, old.st_mode & 0777U) == 0;
  (void)modeCopied;  // the new file is then 0600: private, never more open than the old one
}

}  // namespace

FileCalls FileCalls::System() {
  return {
      [](int fd, void* buffer, size_t size) { return ::read(fd, buffer, size); },
      [](int fd, const void* buffer, size_t size) { return ::write(fd, buffer, size); },
      [](int fd, int operation) { return ::flock(fd, operation); },
      [](const timespec* pause, timespec* left) { return ::nanosleep(pause, left); },
  };
}

StoredFile PosixScoreStore::Read(const std::filesystem::path& file, size_t limit) {
  if (tidied_.insert(file).second) {
    RemoveStaleTemporaries(file);
  }
  return ReadAt(calls, AT_FDCWD, file.c_str(), limit);
}

void PosixScoreStore::RemoveStaleTemporaries(const std::filesystem::path& file) const {
  const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : ".";
  const Descriptor lockDir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  std::string name = file.filename().string();
  if (!lockDir.Valid() || name.empty()) {
    return;
  }
  // Never waited for: while another copy holds the lock, its temporary is a save going on, and
  // the next start looks again. Where the file system offers no locks, the process ids decide.
  if (calls.flock(lockDir.Get(), LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
    return;
  }
  Descriptor dir(::openat(lockDir.Get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!dir.Valid() || !FollowLinks(dir, name)) {
    return;
  }
  const int listed = ::openat(dir.Get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  DIR* entries = listed < 0 ? nullptr : ::fdopendir(listed);
  if (entries == nullptr) {
    if (listed >= 0) {
      ::close(listed);
    }
    return;
  }
  while (const dirent* entry = ::readdir(entries)) {
    const std::optional<pid_t> owner = TemporaryOwner(entry->d_name, name);
    struct stat info {};
    // Only a regular file of a process that is gone: a live one's save is its own.
    if (!owner || ::kill(*owner, 0) == 0 || errno != ESRCH ||
        ::fstatat(dir.Get(), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISREG(info.st_mode)) {
      continue;
    }
    (void)::unlinkat(dir.Get(), entry->d_name, 0);
  }
  ::closedir(entries);
}

bool PosixScoreStore::LockFolder(int dirFd) {
  int waitedMs = 0;
  for (;;) {
    if (calls.flock(dirFd, LOCK_EX | LOCK_NB) == 0) {
      return true;
    }
    if (errno == EINTR) {
      continue;
    }
    if (errno != EWOULDBLOCK) {
      return true;  // no locks on this file system: go on without one rather than fail every save
    }
    if (waitedMs == 0) {
      Reached(Step::kWaitingForLock);
    }
    // Anyone who can read the folder can hold its lock: the wait has a bound, and a request to
    // end the program ends it at once.
    if ((endAsked && endAsked()) || waitedMs >= kLockWaitMs) {
      return false;
    }
    constexpr long kNanosecondsPerMs = 1000000;
    const timespec pause{0, kLockPollMs * kNanosecondsPerMs};
    timespec left{0, 0};
    if (calls.nanosleep(&pause, &left) != 0 && errno == EINTR) {
      // A signal: look at once whether it asks the program to end.
      waitedMs += kLockPollMs - static_cast<int>(left.tv_nsec / kNanosecondsPerMs);
    } else {
      waitedMs += kLockPollMs;
    }
    waitedMs = std::max(waitedMs, 1);
  }
}

ReplaceResult PosixScoreStore::Replace(
    const std::filesystem::path& file, size_t limit,
    const std::function<std::optional<std::string>(const StoredFile& stored)>& decide) {
  const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : ".";
  std::string name = file.filename().string();
  // Every copy of the game names the file the same way: the lock is on that folder, even when a
  // link there sends the file elsewhere.
  const Descriptor lockDir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!lockDir.Valid() || name.empty()) {
    return ReplaceResult::kFailed;
  }
  if (!LockFolder(lockDir.Get())) {
    return ReplaceResult::kFailed;
  }
  Reached(Step::kLocked);
  Descriptor dir(::openat(lockDir.Get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!dir.Valid() || !FollowLinks(dir, name)) {
    return ReplaceResult::kFailed;
  }

  const StoredFile stored = ReadAt(calls, dir.Get(), name.c_str(), limit);
  const std::optional<std::string> bytes = decide(stored);
  if (!bytes) {
    return ReplaceResult::kKept;
  }
  Reached(Step::kDecided);

  struct stat old {};
  const bool oldExists = ::fstatat(dir.Get(), name.c_str(), &old, 0) == 0;
  // What this user could not have opened for writing is not replaced behind its back.
  if (oldExists && ::faccessat(dir.Get(), name.c_str(), W_OK, AT_EACCESS) != 0) {
    return ReplaceResult::kFailed;
  }

  std::random_device random;
  std::string temp;
  Descriptor out(-1);
  for (int attempt = 0; attempt < 100 && !out.Valid(); ++attempt) {
    temp = TempName(name, random);
    // A new file or nothing: an existing name (a file, a link, a pipe) is never written through.
    // Non-blocking, so that nothing the open meets can hold it up.
    out.Reset(::openat(dir.Get(), temp.c_str(),
                       O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC,
                       oldExists ? 0600 : 0666));
    if (!out.Valid() && errno != EEXIST) {
      return ReplaceResult::kFailed;
    }
  }
  if (!out.Valid()) {
    return ReplaceResult::kFailed;
  }
  if (oldExists) {
    CopyModeAndOwner(out.Get(), old);
  }
  // On disk before the rename, so that a power cut cannot leave an empty file in its place.
  bool written = WriteAll(calls, out.Get(), *bytes);
  written = ::fsync(out.Get()) == 0 && written;
  written = out.Close() && written;
  if (written) {
    Reached(Step::kTempWritten);
  }
  if (!written || ::renameat(dir.Get(), temp.c_str(), dir.Get(), name.c_str()) != 0) {
    (void)::unlinkat(dir.Get(), temp.c_str(), 0);
    return ReplaceResult::kFailed;
  }
  (void)::fsync(dir.Get());  // the rename itself, on disk
  Reached(Step::kRenamed);
  return ReplaceResult::kReplaced;
}

}  // namespace sorvane
