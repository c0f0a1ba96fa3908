// The POSIX score store on its own: a file kept through a link, the temporaries a killed save
// left, a lock someone else holds, and the kernel's rarer answers to a read or a write.
#include "platform/posix/posix_score_store.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/harness/file_bytes.h"
#include "tests/harness/headless_platform.h"

namespace sorvane {
namespace {

namespace fs = std::filesystem;
using testing::ReadBytes;
using testing::WriteBytes;

constexpr size_t kLimit = 64;

std::vector<std::string> NamesIn(const fs::path& dir) {
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(dir)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// A link in the file's place (a dotfile manager's, a synced folder's): the save lands in the
// file it names, in that file's folder, and the link stays as it was.
TEST(PosixScoreStore, ASaveThroughALinkReplacesItsTargetAndKeepsTheLink) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> links;  // link -> what it says, in order
    std::string target;                                      // the file that ends up holding it
    bool targetExists;
  };
  const std::vector<Case> cases = {
      {"a relative link into another folder",
       {{"a/sorvane.ini", "../b/kept.ini"}},
       "b/kept.ini",
       true},
      {"a link to a link",
       {{"a/sorvane.ini", "../b/step.ini"}, {"b/step.ini", "kept.ini"}},
       "b/kept.ini",
       true},
      {"a link to a file not made yet", {{"a/sorvane.ini", "../b/kept.ini"}}, "b/kept.ini", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const testing::HeadlessPlatform scratch;
    const fs::path& root = scratch.Folder();
    fs::create_directories(root / "a");
    fs::create_directories(root / "b");
    if (c.targetExists) {
      WriteBytes(root / c.target, "old\n");
      fs::permissions(root / c.target,
                      fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    }
    for (const auto& [link, says] : c.links) {
      fs::create_symlink(says, root / link);
    }
    PosixScoreStore store;
    std::string seen;
    EXPECT_EQ(store.Replace(root / "a/sorvane.ini", kLimit,
                            [&](const StoredFile& stored) {
                              seen = stored.bytes;
                              return std::optional<std::string>("new\n");
                            }),
              ReplaceResult::kReplaced);
    EXPECT_EQ(seen, c.targetExists ? "old\n" : "");
    for (const auto& [link, says] : c.links) {
      EXPECT_TRUE(fs::is_symlink(root / link)) << link;
      EXPECT_EQ(fs::read_symlink(root / link), says) << link;
    }
    EXPECT_EQ(ReadBytes(root / c.target), "new\n");
    EXPECT_EQ(ReadBytes(root / "a/sorvane.ini"), "new\n");
    if (c.targetExists) {
      EXPECT_EQ(fs::status(root / c.target).permissions(),
                fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    }
    std::vector<std::string> left = NamesIn(root / "a");
    const std::vector<std::string> inB = NamesIn(root / "b");
    left.insert(left.end(), inB.begin(), inB.end());
    for (const std::string& name : left) {
      EXPECT_FALSE(name.ends_with(".tmp")) << name;
    }
  }
}

// A process id that no process has: a child's, once it has ended and been waited for.
pid_t GonePid() {
  const pid_t child = ::fork();
  if (child == 0) {
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return child;
}

// A save killed between its temporary and the rename leaves the temporary: the first read of the
// file takes away those of processes that are gone, and nothing else.
TEST(PosixScoreStore, TheFirstReadRemovesOnlyStaleTemporariesOfGoneProcesses) {
  const testing::HeadlessPlatform scratch;
  const fs::path& dir = scratch.Folder();
  const std::string gone = std::to_string(GonePid());
  const std::string alive = std::to_string(::getpid());
  WriteBytes(dir / "sorvane.ini", "the score\n");
  const std::string stale = "sorvane.ini." + gone + "-3141592653.tmp";
  const std::vector<std::string> kept = {
      "sorvane.ini",
      "sorvane.ini." + alive + "-27.tmp",     // a save of a live process, going on
      "sorvane.ini." + gone + "-27.tmp.bak",  // the player's
      "sorvane.ini." + gone + ".tmp",         // not a name the store makes
      "sorvane.ini." + gone + "-x.tmp",       // nor this
      "sorvane.ini.0-1.tmp",                  // nor a process id of zero
      "settings.ini." + gone + "-1.tmp",      // another file's: its own read takes it
      "notes.txt",
  };
  for (const std::string& name : kept) {
    if (name != "sorvane.ini") {
      WriteBytes(dir / name, "kept\n");
    }
  }
  WriteBytes(dir / stale, "a cut-off save\n");
  fs::create_directory(dir / ("sorvane.ini." + gone + "-5.tmp"));  // a folder: never ours
  PosixScoreStore store;
  EXPECT_EQ(store.Read(dir / "sorvane.ini", kLimit).bytes, "the score\n");
  std::vector<std::string> expected = kept;
  expected.push_back("sorvane.ini." + gone + "-5.tmp");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(NamesIn(dir), expected);
}

// Anyone who can read the folder can hold its lock: the save waits a bounded time on the store's
// own clock, then fails and leaves the file as it was; a request to end the program ends the
// wait at once.
TEST(PosixScoreStore, ALockHeldByAnotherGivesUpAfterABoundedWaitOrAtAnEndRequest) {
  struct Case {
    const char* name;
    int endAfterSleeps;  // the end request comes after this many pauses; -1: never
    int interruptedAt;   // this pause is cut short by a signal; -1: none
    int waitedMs;
  };
  const Case cases[] = {
      {"no end request: the whole bound", -1, -1, kLockWaitMs},
      {"a signal cuts one pause short: still the whole bound", -1, 3,
       kLockWaitMs + kLockPollMs / 2},
      {"an end request before the first pause", 0, -1, 0},
      {"an end request five pauses in", 5, -1, 5 * kLockPollMs},
      {"the end request's signal cuts its pause short", 5, 4, 4 * kLockPollMs + kLockPollMs / 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const testing::HeadlessPlatform scratch;
    const fs::path& dir = scratch.Folder();
    WriteBytes(dir / "sorvane.ini", "old\n");
    const int holder = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_EQ(::flock(holder, LOCK_EX), 0);
    // Far beyond the wait: the guard lets go of the lock only when the save would block for good.
    std::mutex m;
    std::condition_variable done;
    bool finished = false;
    bool guardFired = false;
    std::thread guard([&] {
      std::unique_lock<std::mutex> lock(m);
      if (!done.wait_for(lock, std::chrono::seconds(10), [&] { return finished; })) {
        guardFired = true;
        ::flock(holder, LOCK_UN);
      }
    });
    PosixScoreStore store;
    int pauses = 0;
    int waitedMs = 0;
    store.calls.nanosleep = [&](const timespec* pause, timespec* left) {
      const int ms = static_cast<int>(pause->tv_nsec / 1000000);
      if (pauses++ == c.interruptedAt) {
        waitedMs += ms / 2;
        *left = timespec{0, pause->tv_nsec / 2};
        errno = EINTR;
        return -1;
      }
      waitedMs += ms;
      return 0;
    };
    store.endAsked = [&] { return c.endAfterSleeps >= 0 && pauses >= c.endAfterSleeps; };
    bool decided = false;
    const ReplaceResult result = store.Replace(dir / "sorvane.ini", kLimit, [&](const StoredFile&) {
      decided = true;
      return std::optional<std::string>("new\n");
    });
    {
      const std::lock_guard<std::mutex> lock(m);
      finished = true;
    }
    done.notify_all();
    guard.join();
    ::close(holder);
    EXPECT_FALSE(guardFired) << "the save waited for the lock without limit";
    EXPECT_EQ(result, ReplaceResult::kFailed);
    EXPECT_EQ(waitedMs, c.waitedMs);
    EXPECT_FALSE(decided);
    EXPECT_EQ(ReadBytes(dir / "sorvane.ini"), "old\n");
    EXPECT_EQ(NamesIn(dir), std::vector<std::string>{"sorvane.ini"});
  }
}

// The kernel's rarer answers, given through the store's calls: a read or write cut short, EINTR
// at any point, a write that writes nothing, a failing read. A save either stores all its bytes
// or fails leaving the old file and nothing beside it; a read is whole or says it is not.
TEST(PosixScoreStore, ShortWritesInterruptionsAndFailuresOfTheCalls) {
  const std::string kOld = "the old best\n";
  const std::string kNew = "a new best, longer than one write\n";
  // How the n-th call (from 0) answers instead of the real one; none: the real call.
  using Answer = std::function<std::optional<ssize_t>(int n)>;
  struct Case {
    const char* name;
    size_t chunk;  // the most one real read or write moves; 0: all it is asked for
    Answer read;
    Answer write;
    size_t limit;
    // What the read under the lock saw, and what the save left.
    std::string seen;
    bool readable;
    bool whole;
    ReplaceResult result;
  };
  const auto fails = [](int at, int error) -> Answer {
    return [at, error](int n) -> std::optional<ssize_t> {
      if (at >= 0 && n != at) {
        return std::nullopt;
      }
      errno = error;
      return -1;
    };
  };
  const Answer nothingWritten = [](int) { return std::optional<ssize_t>(0); };
  const Answer everyOtherInterrupted = [](int n) -> std::optional<ssize_t> {
    if (n % 2 == 0) {
      return std::nullopt;
    }
    errno = EINTR;
    return -1;
  };
  constexpr auto kOk = ReplaceResult::kReplaced;
  const std::vector<Case> cases = {
      {"writes of three bytes at a time", 3, nullptr, nullptr, kLimit, kOld, true, true, kOk},
      {"a write interrupted before it wrote", 0, nullptr, fails(0, EINTR), kLimit, kOld, true, true,
       kOk},
      {"a write that writes nothing", 0, nullptr, nothingWritten, kLimit, kOld, true, true,
       ReplaceResult::kFailed},
      {"a full disk after the first bytes", 5, nullptr, fails(1, ENOSPC), kLimit, kOld, true, true,
       ReplaceResult::kFailed},
      {"a read interrupted at the end of the file", 0, fails(1, EINTR), nullptr, kLimit, kOld, true,
       true, kOk},
      {"reads of one byte, each interrupted once", 1, everyOtherInterrupted, nullptr, kLimit, kOld,
       true, true, kOk},
      {"a read interrupted at the look past the limit", 0, fails(1, EINTR), nullptr, kOld.size(),
       kOld, true, true, kOk},
      {"a file longer than the limit", 0, nullptr, nullptr, 4, kOld.substr(0, 4), true, false, kOk},
      {"a read that fails", 0, fails(-1, EIO), nullptr, kLimit, "", false, false, kOk},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const testing::HeadlessPlatform scratch;
    const fs::path file = scratch.Folder() / "sorvane.ini";
    WriteBytes(file, kOld);
    PosixScoreStore store;
    const FileCalls system = FileCalls::System();
    const auto chunked = [&](size_t size) { return c.chunk == 0 ? size : std::min(size, c.chunk); };
    int reads = 0;
    int writes = 0;
    store.calls.read = [&](int fd, void* buffer, size_t size) -> ssize_t {
      const std::optional<ssize_t> answer = c.read ? c.read(reads) : std::nullopt;
      ++reads;
      return answer ? *answer : system.read(fd, buffer, chunked(size));
    };
    store.calls.write = [&](int fd, const void* buffer, size_t size) -> ssize_t {
      const std::optional<ssize_t> answer = c.write ? c.write(writes) : std::nullopt;
      ++writes;
      return answer ? *answer : system.write(fd, buffer, chunked(size));
    };
    StoredFile seen;
    const ReplaceResult result = store.Replace(file, c.limit, [&](const StoredFile& stored) {
      seen = stored;
      return std::optional<std::string>(kNew);
    });
    EXPECT_EQ(seen.bytes, c.seen);
    EXPECT_EQ(seen.readable, c.readable);
    EXPECT_EQ(seen.whole, c.whole);
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(ReadBytes(file), c.result == kOk ? kNew : kOld);
    EXPECT_EQ(NamesIn(scratch.Folder()), std::vector<std::string>{"sorvane.ini"});
    if (c.chunk == 3) {
      EXPECT_EQ(writes, static_cast<int>((kNew.size() + 2) / 3));
    }
  }
}

}  // namespace
}  // namespace sorvane
