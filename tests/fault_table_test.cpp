// Hostile places for the high-score file, each met by the whole program: start-up, then one try
// that walks past the stored best and freezes. Per row: the messages of each moment, the best in
// memory, the bytes read, and what is left on disk (the file's bytes, mode and owner, and what
// lies beside it). Each row runs in a child process as an unprivileged player (root drops to
// nobody, because permissions do not stop root), under a guard that turns a hang into a failure.
// Then two copies of the game saving into one folder, one held at each step of its save while
// the other saves.
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "game/events.h"
#include "game/high_score.h"
#include "game/startup.h"
#include "platform/posix/posix_score_store.h"
#include "tests/harness/file_bytes.h"
#include "tests/harness/headless_platform.h"
#include "toolkit/form_event.h"
#include "toolkit/high_score_format.h"
#include "toolkit/score_store.h"

namespace sorvane {
namespace {

namespace fs = std::filesystem;
using testing::HeadlessGame;
using testing::ReadBytes;
using testing::ScriptedRandomSource;
using testing::WriteBytes;
using Messages = std::vector<std::pair<std::string, std::string>>;

const std::string kSaveFailed = "ﾊｲｽｺｱの保存に失敗しました。";
const std::string kLoadFailed = "ﾊｲｽｺｱの読みとりに失敗しました。";
const Messages kNone;
const Messages kSaveThenReadAtStartUp = {{kSaveFailed, "Sorvane"}, {kLoadFailed, "Sorvane"}};
const Messages kReadAtStartUp = {{kLoadFailed, "Sorvane"}};
const Messages kSaveAtGameOver = {{kSaveFailed, "Sorvane 1.05"}};

constexpr uid_t kNobody = 65534;
constexpr gid_t kNoGroup = 65534;
// Far beyond what a row needs on the virtual clock; reached only when something blocks.
constexpr unsigned kHangGuardSeconds = 30;
// A valid score file is under 100 bytes; the file in some rows is a million times that.
constexpr size_t kHugeBytes = 100U << 20U;
constexpr uint64_t kReadBound = 1U << 20U;
constexpr int kWalkFrames = 400;

const char* const kAwkwardFolder = "Sorv ane \"q\" 'x' 氷の洞窟";

std::string RandomBytes(size_t n) {
  std::mt19937_64 random(42);
  std::string bytes(n, '\0');
  for (size_t i = 0; i + 8 <= n; i += 8) {
    const uint64_t v = random();
    for (size_t b = 0; b < 8; ++b) {
      bytes[i + b] = static_cast<char>((v >> (8 * b)) & 0xffU);
    }
  }
  return bytes;
}

void AppendBytes(const fs::path& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::app);
  out << bytes;
}

// The game's own writer lays down a stored best, then gives the file its mode.
void StoreBest(const fs::path& dir, const std::string& best, mode_t mode = 0644) {
  HeadlessGame writer;
  writer.platform.dataDir = dir;
  SaveHighScore(writer.game, best);
  ::chmod((dir / "sorvane.ini").c_str(), mode);
}

const std::string kNotes = "the player's notes, not a score\n";
const std::string kOtherSave = "what another copy of the game is writing\n";

std::vector<std::string> NamesIn(const fs::path& dir) {
  std::vector<std::string> names;
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    names.push_back(it->path().filename().string());
  }
  return names;
}

// Open to everyone, so that the player could write into it.
void MakePipe(const fs::path& path) {
  if (::mkfifo(path.c_str(), 0666) != 0) {
    std::perror("mkfifo");
  }
  fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                            fs::perms::group_write | fs::perms::others_read |
                            fs::perms::others_write);
}

// What lies at a path, from its metadata alone (no read permission needed): any write changes
// the times, a replacement the inode.
struct DiskEntry {
  enum class Kind { kNothing, kFile, kDirectory, kPipe, kOther } kind = Kind::kNothing;
  ino_t inode = 0;
  off_t size = 0;
  mode_t mode = 0;  // the permission bits
  uid_t owner = 0;
  gid_t group = 0;
  int64_t modifiedNs = 0;
  int64_t changedNs = 0;
  bool operator==(const DiskEntry&) const = default;
};

std::string Show(const DiskEntry& e) {
  return "{kind " + std::to_string(static_cast<int>(e.kind)) + ", inode " +
         std::to_string(e.inode) + ", " + std::to_string(e.size) + " bytes, mode " +
         std::to_string(e.mode) + ", owner " + std::to_string(e.owner) + ":" +
         std::to_string(e.group) + "}";
}

DiskEntry Look(const fs::path& path) {
  struct stat info {};
  DiskEntry e;
  if (::lstat(path.c_str(), &info) != 0) {
    return e;
  }
  if (S_ISREG(info.st_mode)) {
    e.kind = DiskEntry::Kind::kFile;
  } else if (S_ISDIR(info.st_mode)) {
    e.kind = DiskEntry::Kind::kDirectory;
  } else if (S_ISFIFO(info.st_mode)) {
    e.kind = DiskEntry::Kind::kPipe;
  } else {
    e.kind = DiskEntry::Kind::kOther;
  }
  constexpr int64_t kNsPerS = 1000000000;
  e.inode = info.st_ino;
  e.size = info.st_size;
  e.mode = info.st_mode & 07777U;
  e.owner = info.st_uid;
  e.group = info.st_gid;
  e.modifiedNs = info.st_mtim.tv_sec * kNsPerS + info.st_mtim.tv_nsec;
  e.changedNs = info.st_ctim.tv_sec * kNsPerS + info.st_ctim.tv_nsec;
  return e;
}

// The best a fresh start-up reads from the folder, or empty when it shows a message instead.
std::optional<int16_t> BestOnDisk(const fs::path& dir) {
  if (Look(dir / "sorvane.ini").kind != DiskEntry::Kind::kFile) {
    return std::nullopt;
  }
  HeadlessGame reader;
  reader.platform.dataDir = dir;
  const int16_t best = LoadHighScore(reader.game);
  if (!reader.platform.MessageBoxes().empty()) {
    return std::nullopt;
  }
  return best;
}

// What the file is expected to be after a moment.
struct FileAfter {
  enum class Kind { kUnchanged, kHolds } kind;
  int16_t best;   // for kHolds; kReached stands for the distance of the try
  int mode = -1;  // for kHolds: the permission bits it must have, if not -1
};
constexpr int16_t kReached = -1;
constexpr FileAfter kUnchanged{FileAfter::Kind::kUnchanged, 0};
constexpr FileAfter Holds(int16_t best, int mode = -1) {
  return {FileAfter::Kind::kHolds, best, mode};
}

struct FaultRow {
  const char* name;
  std::function<void(const fs::path& dir)> arrange;
  fs::perms folderMode;  // for the player, who owns nothing here
  Messages atStartUp;
  int16_t bestAfterStartUp;
  FileAfter afterStartUp;
  Messages atGameOver;  // the try's distance beats every stored best below 5999
  FileAfter afterGameOver;
  const char* folder = "game";  // the program's folder, inside a scratch folder
  bool playerOwns = true;       // what arrange laid down belongs to the player
  // Looks at what the row laid down beside the score once the player is done; empty when
  // all is as it must be.
  std::function<std::string(const fs::path& dir)> besideAfter = nullptr;
};

constexpr fs::perms kWritable = fs::perms::all;
constexpr fs::perms kReadOnly = fs::perms::owner_read | fs::perms::owner_exec |
                                fs::perms::group_read | fs::perms::group_exec |
                                fs::perms::others_read | fs::perms::others_exec;

// One try from the title screen: Start, walk right, then stand until the cold freezes the figure
// (R = 0.9 brings neither icicles nor hand warmers); then the window is closed.
void PlayOneTry(HeadlessGame& h) {
  h.platform.At(0, testing::Click(0));
  h.platform.AtFrame(1, testing::KeyDown(kVkRight));
  h.platform.AtFrame(kWalkFrames, testing::KeyUp(kVkRight));
  h.RunUntilExit([&] { RunIdle(h.game); });
}

int16_t DistanceOfTheTry() {
  ScriptedRandomSource random{{0.9F}};
  HeadlessGame h(random);
  h.Load();
  PlayOneTry(h);
  return h.game.state.Distance;
}

std::optional<uint64_t> BytesReadSoFar() {
  std::ifstream io("/proc/self/io");
  std::string key;
  uint64_t value = 0;
  while (io >> key >> value) {
    if (key == "rchar:") {
      return value;
    }
  }
  return std::nullopt;
}

std::string Show(const Messages& m) {
  std::string text = "[";
  for (const auto& [message, title] : m) {
    text.append(" {").append(message).append(" | ").append(title).append("}");
  }
  return text + " ]";
}

// Compares the file with what a moment should leave; empty when it matches.
std::string CheckFile(const fs::path& dir, const DiskEntry& before, const FileAfter& after,
                      int16_t reached) {
  if (after.kind == FileAfter::Kind::kUnchanged) {
    const DiskEntry now = Look(dir / "sorvane.ini");
    return now == before ? "" : "the file changed from " + Show(before) + " to " + Show(now);
  }
  const int16_t expected = after.best == kReached ? reached : after.best;
  const std::optional<int16_t> best = BestOnDisk(dir);
  const DiskEntry now = Look(dir / "sorvane.ini");
  if (after.mode >= 0 && now.mode != static_cast<mode_t>(after.mode)) {
    return "the file's mode is " + std::to_string(now.mode) + ", not " + std::to_string(after.mode);
  }
  if (best == expected) {
    return "";
  }
  return "the file holds " + (best ? std::to_string(*best) : std::string("no readable best")) +
         ", not " + std::to_string(expected);
}

// Everything the player's process does and sees. Returns what differs from the row.
std::vector<std::string> PlayTheRow(const FaultRow& row, const fs::path& dir,
                                    const DiskEntry& before, int16_t reached) {
  std::vector<std::string> wrong;
  const auto note = [&wrong](const std::string& line) {
    if (!line.empty()) {
      wrong.push_back(line);
    }
  };
  if (::geteuid() == 0) {
    if (::setgroups(0, nullptr) != 0 || ::setgid(kNoGroup) != 0 || ::setuid(kNobody) != 0) {
      return {"cannot become an unprivileged player"};
    }
    // Keeps /proc/self readable for the player after the change of user.
    ::prctl(PR_SET_DUMPABLE, 1);
  }
  if (row.folderMode == kReadOnly && std::ofstream(dir / "probe")) {
    note("the read-only folder takes new files from this player");
  }

  ScriptedRandomSource random{{0.9F}};
  HeadlessGame h(random);
  h.platform.dataDir = dir;
  h.platform.resourceDir = dir;
  const std::optional<uint64_t> readBefore = BytesReadSoFar();
  h.Load();
  const std::optional<uint64_t> readAfter = BytesReadSoFar();
  if (!readBefore || !readAfter) {
    note("/proc/self/io cannot be read");
  } else if (*readAfter - *readBefore > kReadBound) {
    note("start-up read " + std::to_string(*readAfter - *readBefore) + " bytes");
  }
  const Messages atStartUp = h.platform.MessageBoxes();
  if (atStartUp != row.atStartUp) {
    note("start-up showed " + Show(atStartUp) + ", not " + Show(row.atStartUp));
  }
  if (h.game.state.HighScore != row.bestAfterStartUp) {
    note("start-up read the best " + std::to_string(h.game.state.HighScore));
  }
  if (h.game.form.caption != "Sorvane 1.05") {
    note("start-up did not finish: caption '" + h.game.form.caption + "'");
  }
  note(CheckFile(dir, before, row.afterStartUp, reached));

  PlayOneTry(h);
  const Messages atGameOver(
      h.platform.MessageBoxes().begin() + static_cast<std::ptrdiff_t>(atStartUp.size()),
      h.platform.MessageBoxes().end());
  if (atGameOver != row.atGameOver) {
    note("the game over showed " + Show(atGameOver) + ", not " + Show(row.atGameOver));
  }
  if (h.game.state.Distance != reached) {
    note("the try reached " + std::to_string(h.game.state.Distance));
  }
  const int16_t bestInMemory = std::max(row.bestAfterStartUp, reached);
  if (h.game.state.HighScore != bestInMemory) {
    note("the best in memory is " + std::to_string(h.game.state.HighScore) + ", not " +
         std::to_string(bestInMemory));
  }
  note(CheckFile(dir, before, row.afterGameOver, reached));
  return wrong;
}

// The player's process: reports what differs on stderr and exits 0 only if nothing does.
[[noreturn]] void RunAsPlayer(const FaultRow& row, const fs::path& dir, const DiskEntry& before,
                              int16_t reached) {
  static std::string hangNote;
  hangNote = std::string("hung: ") + row.name + "\n";
  std::signal(SIGALRM, [](int) {
    (void)!::write(STDERR_FILENO, hangNote.data(), hangNote.size());
    std::_Exit(3);
  });
  ::alarm(kHangGuardSeconds);
  const std::vector<std::string> wrong = PlayTheRow(row, dir, before, reached);
  for (const std::string& line : wrong) {
    std::fprintf(stderr, "%s: %s\n", row.name, line.c_str());
  }
  // No exit handlers: the parent's objects are the parent's to clean up.
  std::_Exit(wrong.empty() ? 0 : 1);
}

TEST(FaultTable, EveryHostilePlaceForTheScoreGivesItsMessagesAndNeverLosesAReadableBest) {
  // The child works on the folder the test has just laid out.
  GTEST_FLAG_SET(death_test_style, "fast");
  const int16_t reached = DistanceOfTheTry();
  ASSERT_GT(reached, 20) << "the try must beat the low stored best";
  ASSERT_LT(reached, 5999) << "the try must not beat the high stored best";

  const auto nothing = [](const fs::path&) {};
  const std::vector<FaultRow> rows = {
      {"read-only folder, no score file", nothing, kReadOnly, kSaveThenReadAtStartUp, 0, kUnchanged,
       kSaveAtGameOver, kUnchanged},
      {"read-only folder holding a best below the try's",
       [](const fs::path& d) { StoreBest(d, "20"); }, kReadOnly, kNone, 20, kUnchanged,
       kSaveAtGameOver, kUnchanged},
      {"read-only folder holding a best above the try's",
       [](const fs::path& d) { StoreBest(d, "5999"); }, kReadOnly, kNone, 5999, kUnchanged, kNone,
       kUnchanged},
      {"a directory in the file's place",
       [](const fs::path& d) { fs::create_directory(d / "sorvane.ini"); }, kWritable,
       kSaveThenReadAtStartUp, 0, kUnchanged, kSaveAtGameOver, kUnchanged},
      // A failed read leaves the file alone; the next save rewrites it whole.
      {"100 MB of random bytes in the file's place",
       [](const fs::path& d) { AppendBytes(d / "sorvane.ini", RandomBytes(kHugeBytes)); },
       kWritable, kReadAtStartUp, 0, kUnchanged, kNone, Holds(kReached)},
      {"a stored best followed by 100 MB of random bytes",
       [](const fs::path& d) {
         StoreBest(d, "5999");
         AppendBytes(d / "sorvane.ini", RandomBytes(kHugeBytes));
       },
       kWritable, kNone, 5999, kUnchanged, kNone, kUnchanged},
      // Only a regular file is read; anything else in its place is replaced by a new file.
      {"a named pipe in the file's place", [](const fs::path& d) { MakePipe(d / "sorvane.ini"); },
       kWritable, kNone, 0, Holds(0), kNone, Holds(kReached)},
      // A save writes a new file of its own: nothing at another name beside the score matters.
      {"a named pipe at the name of an older program's temporary file, no score file",
       [](const fs::path& d) { MakePipe(d / "sorvane.ini.tmp"); }, kWritable, kNone, 0, Holds(0),
       kNone, Holds(kReached)},
      {"a named pipe at the name of an older program's temporary file, a stored best",
       [](const fs::path& d) {
         StoreBest(d, "20");
         MakePipe(d / "sorvane.ini.tmp");
       },
       kWritable, kNone, 20, kUnchanged, kNone, Holds(kReached)},
      // Not readable is not writable either: the file is kept as it is.
      {"a score file the player may not read",
       [](const fs::path& d) {
         StoreBest(d, "20");
         fs::permissions(d / "sorvane.ini", fs::perms::none);
       },
       kWritable, kReadAtStartUp, 0, kUnchanged, kSaveAtGameOver, kUnchanged},
      {"a folder named with blanks, quotes and non-ASCII, no score file", nothing, kWritable, kNone,
       0, Holds(0), kNone, Holds(kReached), kAwkwardFolder},
      {"a writable folder, no score file", nothing, kWritable, kNone, 0, Holds(0), kNone,
       Holds(kReached)},
      {"no data folder at all", [](const fs::path& d) { fs::remove(d); }, kWritable,
       kSaveThenReadAtStartUp, 0, kUnchanged, kSaveAtGameOver, kUnchanged, "game", true,
       [](const fs::path& d) { return fs::exists(d) ? "the folder appeared" : ""; }},
      // What the player could not open for writing is never replaced: bytes, owner and mode stay.
      {"someone else's read-only score file holding a best below the try's",
       [](const fs::path& d) { StoreBest(d, "20", 0444); }, kWritable, kNone, 20, kUnchanged,
       kSaveAtGameOver, kUnchanged, "game", false},
      {"the player's own score file made read-only, a best below the try's",
       [](const fs::path& d) { StoreBest(d, "20", 0444); }, kWritable, kNone, 20, kUnchanged,
       kSaveAtGameOver, kUnchanged},
      // A writable file is replaced by one of the same mode.
      {"a score file of mode 0600", [](const fs::path& d) { StoreBest(d, "20", 0600); }, kWritable,
       kNone, 20, kUnchanged, kNone, Holds(kReached, 0600)},
      {"a group-writable score file", [](const fs::path& d) { StoreBest(d, "20", 0664); },
       kWritable, kNone, 20, kUnchanged, kNone, Holds(kReached, 0664)},
      // A save writes a new file of its own beside the score: a name already taken there is
      // never written through, followed or removed.
      {"a link at an older program's temporary name to another file of the player's",
       [](const fs::path& d) {
         WriteBytes(d / "notes", kNotes);
         fs::create_symlink(d / "notes", d / "sorvane.ini.tmp");
       },
       kWritable, kNone, 0, Holds(0), kNone, Holds(kReached), "game", true,
       [](const fs::path& d) {
         return ReadBytes(d / "notes") == kNotes && fs::is_symlink(d / "sorvane.ini.tmp")
                    ? ""
                    : "the link's target or the link changed";
       }},
      {"a dangling link at an older program's temporary name",
       [](const fs::path& d) { fs::create_symlink(d / "gone", d / "sorvane.ini.tmp"); }, kWritable,
       kNone, 0, Holds(0), kNone, Holds(kReached), "game", true,
       [](const fs::path& d) {
         return !fs::exists(fs::symlink_status(d / "gone")) && fs::is_symlink(d / "sorvane.ini.tmp")
                    ? ""
                    : "the link's target was created, or the link changed";
       }},
      {"a directory at an older program's temporary name",
       [](const fs::path& d) { fs::create_directory(d / "sorvane.ini.tmp"); }, kWritable, kNone, 0,
       Holds(0), kNone, Holds(kReached), "game", true,
       [](const fs::path& d) {
         return fs::is_directory(d / "sorvane.ini.tmp") ? "" : "the directory went";
       }},
      {"another copy's save in progress at an older program's temporary name",
       [](const fs::path& d) {
         StoreBest(d, "20");
         WriteBytes(d / "sorvane.ini.tmp", kOtherSave);
       },
       kWritable, kNone, 20, kUnchanged, kNone, Holds(kReached), "game", true,
       [](const fs::path& d) {
         return ReadBytes(d / "sorvane.ini.tmp") == kOtherSave ? ""
                                                               : "the other copy's file changed";
       }},
  };

  for (const FaultRow& row : rows) {
    SCOPED_TRACE(row.name);
    const testing::HeadlessPlatform scratch;
    const fs::path dir = scratch.Folder() / fs::u8path(row.folder);
    fs::create_directory(dir);
    row.arrange(dir);
    const bool folderThere = fs::is_directory(dir);
    if (::geteuid() == 0 && row.playerOwns && folderThere) {
      for (const fs::directory_entry& entry : fs::directory_iterator(dir)) {
        ASSERT_EQ(::lchown(entry.path().c_str(), kNobody, kNoGroup), 0) << entry.path();
      }
    }
    const DiskEntry before = Look(dir / "sorvane.ini");
    const std::string bytesBefore =
        before.kind == DiskEntry::Kind::kFile ? ReadBytes(dir / "sorvane.ini") : "";
    const std::vector<std::string> namesBefore = NamesIn(dir);
    if (folderThere) {
      fs::permissions(dir, row.folderMode);
    }
    EXPECT_EXIT(RunAsPlayer(row, dir, before, reached), ::testing::ExitedWithCode(0), "");
    if (folderThere) {
      fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add);
    }
    if (row.afterGameOver.kind == FileAfter::Kind::kUnchanged &&
        before.kind == DiskEntry::Kind::kFile) {
      EXPECT_EQ(ReadBytes(dir / "sorvane.ini"), bytesBefore) << "the file's bytes changed";
    }
    // Nothing is left beside the score: no temporary file of a save, failed or not.
    for (const std::string& name : NamesIn(dir)) {
      EXPECT_TRUE(name == "sorvane.ini" ||
                  std::find(namesBefore.begin(), namesBefore.end(), name) != namesBefore.end())
          << "left beside the score: " << name;
    }
    if (row.besideAfter) {
      EXPECT_EQ(row.besideAfter(dir), "");
    }
  }
}

// Two copies of the game, A and B, on one folder holding a stored best, each saving its try at
// its game over. A is held at one step of its save while B saves whole (B waits for the lock
// wherever A holds it), then A goes on; without a hold B saves first. At every step of either,
// a third reader finds a whole score file.
TEST(FaultTable, TwoCopiesSavingAtOnceKeepTheHigherBestAndNeverLeaveAnUnreadableFile) {
  using Step = PosixScoreStore::Step;
  const std::optional<Step> holds[] = {std::nullopt, Step::kLocked, Step::kDecided,
                                       Step::kTempWritten, Step::kRenamed};
  struct Scores {
    int16_t stored, a, b;
  };
  const Scores table[] = {{0, 415, 23}, {0, 23, 415}, {100, 23, 60}, {100, 415, 23}};
  constexpr auto kHangGuard = std::chrono::seconds(10);
  for (const std::optional<Step>& hold : holds) {
    for (const Scores& scores : table) {
      SCOPED_TRACE("A held " +
                   (hold ? "at step " + std::to_string(static_cast<int>(*hold))
                         : std::string("before its save")) +
                   "; stored " + std::to_string(scores.stored) + ", A " + std::to_string(scores.a) +
                   ", B " + std::to_string(scores.b));
      const testing::HeadlessPlatform scratch;
      const fs::path& dir = scratch.Folder();
      StoreBest(dir, std::to_string(scores.stored));
      HeadlessGame a;
      HeadlessGame b;
      a.platform.dataDir = dir;
      b.platform.dataDir = dir;

      std::mutex m;
      std::condition_variable changed;
      std::vector<std::string> unreadable;
      bool bWaitsOrIsDone = false;
      const auto look = [&](const char* who, Step step) {
        PosixScoreStore reader;
        const StoredFile file = reader.Read(dir / "sorvane.ini", kHighScoreReadLimit);
        if (file.kind != StoredFile::Kind::kRegular || !file.readable ||
            !DecodeHighScore(file.bytes, file.whole)) {
          const std::lock_guard<std::mutex> lock(m);
          unreadable.push_back(std::string(who) + " at step " +
                               std::to_string(static_cast<int>(step)));
        }
      };
      b.platform.scores.onStep = [&](Step step) {
        look("B", step);
        if (step == Step::kWaitingForLock) {
          const std::lock_guard<std::mutex> lock(m);
          bWaitsOrIsDone = true;
          changed.notify_all();
        }
      };
      std::thread bSaves;
      const auto runB = [&] {
        bSaves = std::thread([&] {
          b.game.state.HighScore = scores.b;
          SaveHighScore(b.game, std::to_string(scores.b));
          const std::lock_guard<std::mutex> lock(m);
          bWaitsOrIsDone = true;
          changed.notify_all();
        });
        std::unique_lock<std::mutex> lock(m);
        EXPECT_TRUE(changed.wait_for(lock, kHangGuard, [&] { return bWaitsOrIsDone; }))
            << "B neither finished nor waited for the lock";
      };
      a.platform.scores.onStep = [&](Step step) {
        look("A", step);
        if (hold && step == *hold && !bSaves.joinable()) {
          runB();
        }
      };
      if (!hold) {
        runB();
        bSaves.join();
      }
      a.game.state.HighScore = scores.a;
      SaveHighScore(a.game, std::to_string(scores.a));
      if (hold && !bSaves.joinable()) {
        runB();  // A kept the stored best and never reached the step: B saves after it
      }
      if (bSaves.joinable()) {
        bSaves.join();
      }

      const int16_t best = std::max({scores.stored, scores.a, scores.b});
      EXPECT_EQ(BestOnDisk(dir), best);
      // The copy that saved second saw the other's best; the first saw only the stored one.
      const bool aFirst = hold.has_value();
      const int16_t firstBest = std::max(scores.stored, aFirst ? scores.a : scores.b);
      EXPECT_EQ(a.game.state.HighScore, aFirst ? firstBest : best);
      EXPECT_EQ(b.game.state.HighScore, aFirst ? best : firstBest);
      EXPECT_TRUE(a.platform.MessageBoxes().empty());
      EXPECT_TRUE(b.platform.MessageBoxes().empty());
      EXPECT_EQ(unreadable, std::vector<std::string>{});
      EXPECT_EQ(NamesIn(dir), std::vector<std::string>{"sorvane.ini"});
    }
  }
}

}  // namespace
}  // namespace sorvane
