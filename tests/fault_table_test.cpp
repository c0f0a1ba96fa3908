// Hostile places for the high-score file, each met by the whole program: start-up, then one try
// that walks past the stored best and freezes. Per row: the messages of each moment, the best in
// memory, the bytes read, and what is left on disk. Each row runs in a child process as an
// unprivileged player (root drops to nobody, because permissions do not stop root), under a
// guard that turns a hang into a failure.
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "game/events.h"
#include "game/high_score.h"
#include "game/startup.h"
#include "tests/harness/headless_platform.h"
#include "toolkit/form_event.h"

namespace sorvane {
namespace {

namespace fs = std::filesystem;
using testing::HeadlessGame;
using testing::ScriptedRandomSource;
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

// The game's own writer lays down a stored best.
void StoreBest(const fs::path& dir, const std::string& best) {
  HeadlessGame writer;
  writer.platform.dataDir = dir;
  SaveHighScore(writer.game, best);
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
  int64_t modifiedNs = 0;
  int64_t changedNs = 0;
  bool operator==(const DiskEntry&) const = default;
};

std::string Show(const DiskEntry& e) {
  return "{kind " + std::to_string(static_cast<int>(e.kind)) + ", inode " +
         std::to_string(e.inode) + ", " + std::to_string(e.size) + " bytes}";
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
  int16_t best;  // for kHolds; kReached stands for the distance of the try
};
constexpr int16_t kReached = -1;
constexpr FileAfter kUnchanged{FileAfter::Kind::kUnchanged, 0};
constexpr FileAfter Holds(int16_t best) { return {FileAfter::Kind::kHolds, best}; }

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
  };

  for (const FaultRow& row : rows) {
    SCOPED_TRACE(row.name);
    const testing::HeadlessPlatform scratch;
    const fs::path dir = scratch.Folder() / fs::u8path(row.folder);
    fs::create_directory(dir);
    row.arrange(dir);
    if (::geteuid() == 0 && row.playerOwns) {
      for (const fs::directory_entry& entry : fs::directory_iterator(dir)) {
        ASSERT_EQ(::lchown(entry.path().c_str(), kNobody, kNoGroup), 0) << entry.path();
      }
    }
    const DiskEntry before = Look(dir / "sorvane.ini");
    fs::permissions(dir, row.folderMode);
    EXPECT_EXIT(RunAsPlayer(row, dir, before, reached), ::testing::ExitedWithCode(0), "");
    fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add);
  }
}

}  // namespace
}  // namespace sorvane
