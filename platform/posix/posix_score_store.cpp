// Reads with a bound and no blocking; replaces under flock on the folder, through a file created
// with O_EXCL beside the old one, fsync'ed, given the old file's mode and owner, then renamed.
#include "platform/posix/posix_score_store.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <random>
#include <string>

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
bool ReadPrefix(int fd, size_t limit, StoredFile& stored) {
  stored.bytes.assign(limit, '\0');
  size_t got = 0;
  while (got < limit) {
    const ssize_t n = ::read(fd, stored.bytes.data() + got, limit - got);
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
    n = ::read(fd, &next, 1);
  } while (n < 0 && errno == EINTR);
  stored.whole = n == 0;
  return n >= 0;
}

// The file `name` in the folder dirFd (AT_FDCWD for a bare path). Only a regular file is
// opened: a pipe could block the open, and a device could do anything.
StoredFile ReadAt(int dirFd, const char* name, size_t limit) {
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
  stored.readable = ReadPrefix(fd.Get(), limit, stored);
  return stored;
}

bool WriteAll(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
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

// Waits for the folder's lock. Where the file system offers no locks the replace goes on
// without one, rather than failing every save.
void LockFolder(int dirFd, const std::function<void()>& waiting) {
  if (::flock(dirFd, LOCK_EX | LOCK_NB) == 0 || errno != EWOULDBLOCK) {
    return;
  }
  waiting();
  while (::flock(dirFd, LOCK_EX) != 0 && errno == EINTR) {
  }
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

StoredFile PosixScoreStore::Read(const std::filesystem::path& file, size_t limit) {
  return ReadAt(AT_FDCWD, file.c_str(), limit);
}

ReplaceResult PosixScoreStore::Replace(
    const std::filesystem::path& file, size_t limit,
    const std::function<std::optional<std::string>(const StoredFile& stored)>& decide) {
  const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : ".";
  const std::string name = file.filename().string();
  const Descriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!dir.Valid() || name.empty()) {
    return ReplaceResult::kFailed;
  }
  LockFolder(dir.Get(), [this] { Reached(Step::kWaitingForLock); });
  Reached(Step::kLocked);

  const StoredFile stored = ReadAt(dir.Get(), name.c_str(), limit);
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
  bool written = WriteAll(out.Get(), *bytes);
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
