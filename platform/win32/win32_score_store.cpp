// Reads with a bound from disk files only; replaces under a named mutex for the folder (shared by
// every session, waited for a bounded time), through a file created with CREATE_NEW beside the
// old one, flushed, then moved over it.
#include "platform/win32/win32_score_store.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cwchar>
#include <random>
#include <string>

namespace sorvane {
namespace {

namespace fs = std::filesystem;

constexpr size_t kChunk = 1U << 20U;

// A handle closed when it goes out of scope.
class Handle {
 public:
  explicit Handle(HANDLE h) : h_(h) {}
  ~Handle() { Close(); }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  HANDLE Get() const { return h_; }
  bool Valid() const { return h_ != nullptr && h_ != INVALID_HANDLE_VALUE; }
  void Reset(HANDLE h) {
    Close();
    h_ = h;
  }
  // False when the close reports an error (for a written file: the data may not be stored).
  bool Close() {
    if (!Valid()) {
      return true;
    }
    const bool closed = CloseHandle(h_) != 0;
    h_ = nullptr;
    return closed;
  }

 private:
  HANDLE h_;
};

// Up to limit bytes, and whether they are all of the file.
bool ReadPrefix(HANDLE file, size_t limit, StoredFile& stored) {
  stored.bytes.assign(limit, '\0');
  size_t got = 0;
  while (got < limit) {
    DWORD n = 0;
    const auto ask = static_cast<DWORD>(std::min(limit - got, kChunk));
    if (ReadFile(file, stored.bytes.data() + got, ask, &n, nullptr) == 0) {
      stored.bytes.clear();
      return false;
    }
    if (n == 0) {
      break;
    }
    got += n;
  }
  stored.bytes.resize(got);
  if (got < limit) {
    stored.whole = true;
    return true;
  }
  char next = 0;
  DWORD n = 0;
  if (ReadFile(file, &next, 1, &n, nullptr) == 0) {
    return false;
  }
  stored.whole = n == 0;
  return true;
}

// Only a file on a disk is read: a pipe or a device could block or do anything.
StoredFile ReadAt(const fs::path& path, size_t limit) {
  StoredFile stored;
  WIN32_FILE_ATTRIBUTE_DATA info{};
  if (GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &info) == 0) {
    const DWORD error = GetLastError();
    stored.kind = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND
                      ? StoredFile::Kind::kMissing
                      : StoredFile::Kind::kOther;
    return stored;
  }
  if ((info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) != 0) {
    stored.kind = StoredFile::Kind::kOther;
    return stored;
  }
  stored.kind = StoredFile::Kind::kRegular;
  const Handle file(CreateFileW(path.c_str(), GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.Valid()) {
    return stored;
  }
  if (GetFileType(file.Get()) != FILE_TYPE_DISK) {
    stored.kind = StoredFile::Kind::kOther;  // swapped for something else since the look
    return stored;
  }
  stored.readable = ReadPrefix(file.Get(), limit, stored);
  return stored;
}

bool WriteAll(HANDLE file, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    DWORD n = 0;
    const auto ask = static_cast<DWORD>(std::min(bytes.size() - done, kChunk));
    if (WriteFile(file, bytes.data() + done, ask, &n, nullptr) == 0 || n == 0) {
      return false;
    }
    done += n;
  }
  return true;
}

// One mutex per folder for every copy of the program, in every session of the machine. Windows
// has no lock on a folder itself, and a lock file would stay beside the score; a mutex goes with
// the last process that holds it, and one abandoned by a copy that crashed is still handed on.
std::wstring LockName(const fs::path& folder, const wchar_t* space) {
  std::error_code ec;
  fs::path full = fs::absolute(folder, ec);
  if (ec) {
    full = folder;
  }
  std::wstring text = full.lexically_normal().wstring();
  CharUpperBuffW(text.data(), static_cast<DWORD>(text.size()));
  // FNV-1a over the UTF-16 units: a mutex name may not hold '\' and is limited in length.
  uint64_t hash = 14695981039346656037ULL;
  for (const wchar_t c : text) {
    hash = (hash ^ static_cast<uint16_t>(c)) * 1099511628211ULL;
  }
  std::wstring name(80, L'\0');
  const int length = std::swprintf(name.data(), name.size(), L"%ls\\Sorvane.Score.%016llx", space,
                                   static_cast<unsigned long long>(hash));
  name.resize(static_cast<size_t>(std::max(length, 0)));
  return name;
}

// The folder's mutex: in the global namespace, so that copies in other sessions (another user
// logged in, a remote desktop) take turns too. Where the global one cannot be had (another
// user made it, and its default access keeps this one out), this session's.
HANDLE OpenFolderMutex(const fs::path& folder) {
  HANDLE mutex = CreateMutexW(nullptr, FALSE, ScoreLockName(folder).c_str());
  if (mutex == nullptr) {
    mutex = OpenMutexW(SYNCHRONIZE | MUTEX_MODIFY_STATE, FALSE, ScoreLockName(folder).c_str());
  }
  if (mutex == nullptr) {
    mutex = CreateMutexW(nullptr, FALSE, LockName(folder, L"Local").c_str());
  }
  return mutex;
}

// Holds the folder's mutex while it lives. Where no mutex can be made the replace goes on
// without one, rather than failing every save. Anyone on the machine can hold the mutex: the
// wait has a bound, and a request to end the program ends it at once.
class FolderLock {
 public:
  FolderLock(const fs::path& folder, const std::function<void()>& waiting,
             const std::function<bool()>& endAsked,
             const std::function<unsigned long(void*, unsigned long)>& wait)
      : mutex_(OpenFolderMutex(folder)) {
    if (!mutex_.Valid()) {
      held_ = true;
      return;
    }
    const auto waitFor = [&](DWORD ms) {
      return wait ? static_cast<DWORD>(wait(mutex_.Get(), ms))
                  : WaitForSingleObject(mutex_.Get(), ms);
    };
    DWORD got = waitFor(0);
    if (got == WAIT_TIMEOUT) {
      waiting();
      for (unsigned long waited = 0; got == WAIT_TIMEOUT && waited < kWin32LockWaitMs;
           waited += kWin32LockPollMs) {
        if (endAsked && endAsked()) {
          break;
        }
        got = waitFor(kWin32LockPollMs);
      }
    }
    owned_ = got == WAIT_OBJECT_0 || got == WAIT_ABANDONED;
    held_ = owned_;
  }
  ~FolderLock() {
    if (owned_) {
      ReleaseMutex(mutex_.Get());
    }
  }
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

  // False when the wait ended without the lock: the save fails.
  bool Held() const { return held_; }

 private:
  Handle mutex_;
  bool owned_ = false;
  bool held_ = false;
};

// A name beside the score that nobody else has: the process id and a random number.
std::wstring TempName(const std::wstring& target, std::random_device& random) {
  return target + L"." + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(random()) +
         L".tmp";
}

// Whether this user may write the existing file: a read-only attribute or a denying ACL keeps it.
bool Writable(const fs::path& file) {
  const DWORD attributes = GetFileAttributesW(file.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0) {
    return false;  // said so in its attributes, even to a user whom nothing else would stop
  }
  const Handle probe(CreateFileW(file.c_str(), GENERIC_WRITE,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  return probe.Valid() || GetLastError() == ERROR_SHARING_VIOLATION;
}

}  // namespace

std::wstring ScoreLockName(const fs::path& folder) { return LockName(folder, L"Global"); }

StoredFile Win32ScoreStore::Read(const fs::path& file, size_t limit) { return ReadAt(file, limit); }

ReplaceResult Win32ScoreStore::Replace(
    const fs::path& file, size_t limit,
    const std::function<std::optional<std::string>(const StoredFile& stored)>& decide) {
  const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(L".");
  const std::wstring name = file.filename().wstring();
  const DWORD folderAttributes = GetFileAttributesW(folder.c_str());
  if (name.empty() || folderAttributes == INVALID_FILE_ATTRIBUTES ||
      (folderAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    return ReplaceResult::kFailed;
  }
  const FolderLock lock(
      folder, [this] { Reached(Step::kWaitingForLock); }, endAsked, waitForMutex);
  if (!lock.Held()) {
    return ReplaceResult::kFailed;
  }
  Reached(Step::kLocked);

  const StoredFile stored = ReadAt(file, limit);
  const std::optional<std::string> bytes = decide(stored);
  if (!bytes) {
    return ReplaceResult::kKept;
  }
  Reached(Step::kDecided);
  if (stored.kind == StoredFile::Kind::kOther) {
    return ReplaceResult::kFailed;  // a directory or a device is never replaced
  }
  // What this user could not have opened for writing is not replaced behind its back.
  if (stored.kind == StoredFile::Kind::kRegular && !Writable(file)) {
    return ReplaceResult::kFailed;
  }

  std::random_device random;
  fs::path temp;
  Handle out(INVALID_HANDLE_VALUE);
  for (int attempt = 0; attempt < 100 && !out.Valid(); ++attempt) {
    temp = folder / TempName(name, random);
    // A new file or nothing: an existing name (a file, a link) is never written through.
    out.Reset(CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                          FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!out.Valid() && GetLastError() != ERROR_FILE_EXISTS &&
        GetLastError() != ERROR_ALREADY_EXISTS) {
      return ReplaceResult::kFailed;
    }
  }
  if (!out.Valid()) {
    return ReplaceResult::kFailed;
  }
  // On disk before the move, so that a power cut cannot leave an empty file in its place.
  bool written = WriteAll(out.Get(), *bytes);
  written = FlushFileBuffers(out.Get()) != 0 && written;
  written = out.Close() && written;
  if (written) {
    Reached(Step::kTempWritten);
  }
  // One step from the old file to the new; WRITE_THROUGH returns once the move is on disk.
  if (!written || MoveFileExW(temp.c_str(), file.c_str(),
                              MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) == 0) {
    (void)DeleteFileW(temp.c_str());
    return ReplaceResult::kFailed;
  }
  Reached(Step::kRenamed);
  return ReplaceResult::kReplaced;
}

}  // namespace sorvane
