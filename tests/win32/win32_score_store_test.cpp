// What only the Windows score store does: a read-only file is never replaced, a folder in the
// file's place fails the save, a second save waits for the first under the folder's lock, and
// nothing is left beside the score file.
#include "platform/win32/win32_score_store.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <future>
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

std::vector<std::string> Names(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) {
    names.push_back(entry.path().filename().string());
  }
  return names;
}

ReplaceResult Save(Win32ScoreStore& store, const fs::path& file, const std::string& bytes) {
  return store.Replace(file, 1024, [&](const StoredFile&) { return bytes; });
}

TEST(Win32ScoreStore, AReadOnlyFileIsKeptAndAFolderInItsPlaceFails) {
  testing::HeadlessPlatform scratch;
  Win32ScoreStore store;
  const fs::path file = scratch.Folder() / "sorvane.ini";
  WriteBytes(file, "old");
  ASSERT_NE(SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_READONLY), 0);
  EXPECT_EQ(Save(store, file, "new"), ReplaceResult::kFailed);
  EXPECT_EQ(ReadBytes(file), "old");
  SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(Save(store, file, "new"), ReplaceResult::kReplaced);
  EXPECT_EQ(ReadBytes(file), "new");

  const fs::path folder = scratch.Folder() / "in the way";
  fs::create_directories(folder / "sorvane.ini");
  EXPECT_EQ(store.Read(folder / "sorvane.ini", 16).kind, StoredFile::Kind::kOther);
  EXPECT_EQ(Save(store, folder / "sorvane.ini", "x"), ReplaceResult::kFailed);
  EXPECT_EQ(Names(folder), std::vector<std::string>{"sorvane.ini"});
  EXPECT_EQ(Names(scratch.Folder()).size(), 2U);  // the score file and the folder, no temporary
}

TEST(Win32ScoreStore, ASecondSaveWaitsForTheFirstsLock) {
  testing::HeadlessPlatform scratch;
  const fs::path file = scratch.Folder() / u8"氷" / "sorvane.ini";
  fs::create_directories(file.parent_path());
  Win32ScoreStore first;
  Win32ScoreStore second;
  std::promise<void> waiting;
  std::future<void> secondWaiting = waiting.get_future();
  std::atomic<bool> secondSawFirst = false;
  second.onStep = [&](Win32ScoreStore::Step step) {
    if (step == Win32ScoreStore::Step::kWaitingForLock) {
      waiting.set_value();
    }
  };
  std::thread other;
  first.onStep = [&](Win32ScoreStore::Step step) {
    if (step != Win32ScoreStore::Step::kLocked) {
      return;
    }
    // Holding the lock: the other save must wait for it, and then see this one's bytes.
    other = std::thread([&] {
      second.Replace(file, 1024, [&](const StoredFile& stored) -> std::optional<std::string> {
        secondSawFirst = stored.bytes == "first";
        return "second";
      });
    });
    // Bounded, so that a lock that never blocks fails the check instead of hanging it.
    (void)secondWaiting.wait_for(std::chrono::seconds(20));
  };
  EXPECT_EQ(Save(first, file, "first"), ReplaceResult::kReplaced);
  other.join();
  EXPECT_EQ(secondWaiting.wait_for(std::chrono::seconds(0)), std::future_status::ready);
  EXPECT_TRUE(secondSawFirst);
  EXPECT_EQ(ReadBytes(file), "second");
  EXPECT_EQ(Names(file.parent_path()), std::vector<std::string>{"sorvane.ini"});
}

// Anyone on the machine can hold the lock: the save waits a bounded time on the test's clock,
// then fails leaving the file as it was; a request to end the program ends the wait at once.
TEST(Win32ScoreStore, ALockHeldElsewhereGivesUpAfterABoundedWaitOrAtAnEndRequest) {
  struct Case {
    const char* name;
    int endAfterWaits;  // the end request comes after this many waits; -1: never
    unsigned long waitedMs;
  };
  const Case cases[] = {
      {"no end request: the whole bound", -1, kWin32LockWaitMs},
      {"an end request before the first wait", 0, 0},
      {"an end request five waits in", 5, 5 * kWin32LockPollMs},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::HeadlessPlatform scratch;
    const fs::path file = scratch.Folder() / "sorvane.ini";
    WriteBytes(file, "old");
    Win32ScoreStore store;
    int waits = 0;
    unsigned long waitedMs = 0;
    store.waitForMutex = [&](void*, unsigned long ms) -> unsigned long {
      if (ms > 0) {
        ++waits;
        waitedMs += ms;
      }
      return WAIT_TIMEOUT;  // held by another copy all along
    };
    store.endAsked = [&] { return c.endAfterWaits >= 0 && waits >= c.endAfterWaits; };
    bool decided = false;
    EXPECT_EQ(store.Replace(file, 1024,
                            [&](const StoredFile&) {
                              decided = true;
                              return std::optional<std::string>("new");
                            }),
              ReplaceResult::kFailed);
    EXPECT_EQ(waitedMs, c.waitedMs);
    EXPECT_FALSE(decided);
    EXPECT_EQ(ReadBytes(file), "old");
    EXPECT_EQ(Names(scratch.Folder()), std::vector<std::string>{"sorvane.ini"});
  }
}

// The lock is one for the whole machine: a copy in another session (another user, a remote
// desktop) finds it under the same global name while a save holds it.
TEST(Win32ScoreStore, TheLockIsSharedByEverySession) {
  testing::HeadlessPlatform scratch;
  const fs::path file = scratch.Folder() / "sorvane.ini";
  const std::wstring name = ScoreLockName(scratch.Folder());
  EXPECT_EQ(name.rfind(L"Global\\", 0), 0U);
  Win32ScoreStore store;
  DWORD seenFromElsewhere = WAIT_FAILED;
  store.onStep = [&](Win32ScoreStore::Step step) {
    if (step != Win32ScoreStore::Step::kLocked) {
      return;
    }
    // Another thread stands for the other session's copy: a mutex is owned by a thread.
    std::thread([&] {
      HANDLE mutex = OpenMutexW(SYNCHRONIZE, FALSE, name.c_str());
      if (mutex != nullptr) {
        seenFromElsewhere = WaitForSingleObject(mutex, 0);
        CloseHandle(mutex);
      }
    }).join();
  };
  EXPECT_EQ(Save(store, file, "new"), ReplaceResult::kReplaced);
  EXPECT_EQ(seenFromElsewhere, static_cast<DWORD>(WAIT_TIMEOUT)) << "no held lock of that name";
}

}  // namespace
}  // namespace sorvane
