// The high-score file: its bytes, round trips, the bytes a bad file holds, and saves that must
// not lose the score. The file's hostile environments are the fault table's.
#include "game/high_score.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <csignal>
#include <filesystem>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "game/startup.h"
#include "tests/harness/file_bytes.h"
#include "tests/harness/headless_platform.h"

namespace sorvane {
namespace {

namespace fs = std::filesystem;
using testing::HeadlessGame;
using testing::ScriptedRandomSource;

const std::string kSaveFailed = "ﾊｲｽｺｱの保存に失敗しました。";
const std::string kLoadFailed = "ﾊｲｽｺｱの読みとりに失敗しました。";

// "[HighScore] /*この内容は変更しないで下さい。" in code page 932, byte by byte.
std::string HeaderBytes() {
  // Held as numbers because a string literal would follow the compiler's own character set, not
  // code page 932. The array has no terminating zero, so begin and end span exactly the 44 bytes
  // of the header.
  const unsigned char bytes[] = {0x5b, 0x48, 0x69, 0x67, 0x68, 0x53, 0x63, 0x6f, 0x72, 0x65, 0x5d,
                                 0x20, 0x2f, 0x2a, 0x82, 0xb1, 0x82, 0xcc, 0x93, 0xe0, 0x97, 0x65,
                                 0x82, 0xcd, 0x95, 0xcf, 0x8d, 0x58, 0x82, 0xb5, 0x82, 0xc8, 0x82,
                                 0xa2, 0x82, 0xc5, 0x89, 0xba, 0x82, 0xb3, 0x82, 0xa2, 0x81, 0x42};
  return {std::begin(bytes), std::end(bytes)};
}

using testing::ReadBytes;
using testing::WriteBytes;

// The iterator gives names in no fixed order; the callers compare against a single name, so they
// need no sort.
std::vector<std::string> FolderNames(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) {
    names.push_back(entry.path().filename().string());
  }
  return names;
}

// The second line of a saved file, without its line end.
std::string ScoreLine(const std::string& file) {
  // The 2 is the header's CR LF, so the score line starts at byte 46. For "6000" the file is 62
  // bytes and 62 - 46 - 2 leaves 14. The file must hold at least both line ends, or the
  // subtraction wraps or substr throws.
  const size_t start = HeaderBytes().size() + 2;
  return file.substr(start, file.size() - start - 2);
}

using Messages = std::vector<std::pair<std::string, std::string>>;

// One game with its own score file and message boxes. g refers into h, so h has to stay declared
// first.
struct ScoreFile {
  HeadlessGame h;
  Game& g = h.game;
  fs::path Path() const { return h.platform.dataDir / "sorvane.ini"; }
  const Messages& Boxes() const { return h.platform.MessageBoxes(); }
  // Goes through a real save, so it overwrites the score file and draws new noise; only the pairs
  // between the noise numbers are the same from call to call.
  std::string SavedLine(const std::string& score) {
    SaveHighScore(g, score);
    return ScoreLine(ReadBytes(Path()));
  }
};

TEST(HighScoreFile, RoundTripsWithTheExactLayout) {
  // From a single digit up to 32767, the highest an int16_t holds. Each score gets a fresh
  // ScoreFile, so no earlier file or message can satisfy the checks.
  for (const std::string score : {"0", "5", "5999", "6000", "32767"}) {
    ScoreFile f;
    SaveHighScore(f.g, score);
    const std::string bytes = ReadBytes(f.Path());

    const std::string header = HeaderBytes() + "\r\n";
    ASSERT_EQ(bytes.substr(0, header.size()), header) << score;
    ASSERT_EQ(bytes.substr(bytes.size() - 2), "\r\n") << score;
    const std::string line = ScoreLine(bytes);
    // Two characters for each digit and three of noise at either end: "5999" gives 2 * 4 + 6 = 14.
    EXPECT_EQ(line.size(), 2 * score.size() + 6) << score;
    EXPECT_EQ(line.find_first_not_of("0123456789"), std::string::npos) << score;
    // Three characters cannot exceed 999, so the lower bound alone shows that the noise number has
    // no leading zero.
    EXPECT_GE(std::stoi(line.substr(0, 3)), 100) << score;
    EXPECT_GE(std::stoi(line.substr(line.size() - 3)), 100) << score;

    EXPECT_EQ(LoadHighScore(f.g), std::stoi(score)) << score;
    EXPECT_TRUE(f.Boxes().empty()) << score;
  }
}

TEST(HighScoreFile, NoiseIsDrawnFirstThenSecondAndNeverChangesTheScore) {
  struct NoiseCase {
    std::vector<float> draws;
    std::string noise1, noise2;
  };
  // Each draw R becomes the whole part of R * 900 + 100: 0.999 gives 999.1, so 999, and 0.25 gives
  // 325. The two draws of a case differ, so swapped noise numbers would show.
  const std::vector<NoiseCase> cases = {
      {{0.0F, 0.999F}, "100", "999"},
      {{0.5F, 0.25F}, "550", "325"},
  };
  std::vector<std::string> encodings;
  for (const NoiseCase& c : cases) {
    ScriptedRandomSource random(c.draws);
    HeadlessGame h(random);
    SaveHighScore(h.game, "6000");
    const std::string line = ScoreLine(ReadBytes(h.platform.dataDir / "sorvane.ini"));
    EXPECT_EQ(line.substr(0, 3), c.noise1);
    EXPECT_EQ(line.substr(line.size() - 3), c.noise2);
    encodings.push_back(line.substr(3, line.size() - 6));
    EXPECT_EQ(LoadHighScore(h.game), 6000);
    // Counted after both the save and the load: the save takes the two draws and the load takes
    // none.
    EXPECT_EQ(random.Draws(), 2);
  }
  // Different noise, same score: the pairs in the middle must not depend on the draws.
  EXPECT_EQ(encodings[0], encodings[1]);
}

TEST(HighScoreFile, EachDigitHasItsOwnTwoDigitCode) {
  ScoreFile f;
  // The save takes the score as text and encodes it digit by digit, so a string far past 32767
  // still works here and shows all ten codes in one line.
  const std::string line = f.SavedLine("0123456789");
  std::vector<std::string> pairs;
  // Starts after the first noise number and stops before the last. The line has 26 characters, so
  // i runs from 3 to 21, ten pairs; at 23 the last noise begins.
  for (size_t i = 3; i + 3 < line.size(); i += 2) {
    pairs.push_back(line.substr(i, 2));
  }
  ASSERT_EQ(pairs.size(), 10U);
  for (size_t d = 1; d < pairs.size(); ++d) {
    EXPECT_EQ(std::stoi(pairs[d]), std::stoi(pairs[d - 1]) + 1) << d;
  }
  // With consecutive codes, these two bounds keep all ten at exactly two digits, which the
  // fixed-width pairs rely on.
  EXPECT_GE(std::stoi(pairs.front()), 10);
  EXPECT_LE(std::stoi(pairs.back()), 99);
}

// The bytes of a file laid down before the load. Other things in the file's place (nothing, a
// directory, a pipe, an unreadable file) are the fault table's (fault_table_test.cpp).
struct BadFileCase {
  std::string name;
  std::string bytes;
  int16_t expected;
  // The boxes expected, in order, as text and caption; empty where the file reads as zero without
  // a word.
  Messages messages;
};

TEST(HighScoreFile, BadFilesReadAsZeroWithTheRightMessages) {
  ScoreFile probe;
  const std::string header = HeaderBytes();
  // Codes taken from a saved file, so the cases hold whatever the offset is.
  const std::string digits = probe.SavedLine("0123456789");
  const auto code = [&digits](int digit) {
    return digits.substr(3 + 2 * static_cast<size_t>(digit), 2);
  };
  const std::string nine = code(9);
  // The codes are consecutive, so the one after nine's belongs to no digit.
  const std::string pastNine = std::to_string(std::stoi(nine) + 1);
  const std::string five = code(5);
  const std::string zero = code(0);
  // 32768, one more than an int16_t can hold.
  const std::string over32767 = code(3) + code(2) + code(7) + code(6) + code(8);

  const Messages none;
  const Messages readFailed = {{kLoadFailed, "Sorvane"}};
  // A score line too short for one whole pair between the noise numbers (empty, or 7 characters
  // where 8 are needed) is a silent zero, while a bad pair, a bad header or a missing score line
  // brings the message. The header's last character takes two bytes, hence the size less 2, and
  // the first 11 bytes are "[HighScore]".
  const std::vector<BadFileCase> cases = {
      {"empty file", "", 0, readFailed},
      {"header one character short",
       header.substr(0, header.size() - 2) + "\r\n" + "123" + five + "456\r\n", 0, readFailed},
      {"header in lower case", "[highscore]" + header.substr(11) + "\r\n123" + five + "456\r\n", 0,
       readFailed},
      {"header only", header + "\r\n", 0, readFailed},
      {"header only, no line end", header, 0, readFailed},
      {"second line empty", header + "\r\n\r\n", 0, none},
      {"second line of 7", header + "\r\n1234567\r\n", 0, none},
      {"letter in a pair", header + "\r\n123" + five + "7A456\r\n", 0, readFailed},
      {"blank in a pair", header + "\r\n123 " + five.substr(1) + "456\r\n", 0, readFailed},
      {"pair past the digits", header + "\r\n123" + pastNine + "456\r\n", 0, readFailed},
      {"over 32767", header + "\r\n123" + over32767 + "456\r\n", 0, readFailed},
      {"LF line ends", header + "\n123" + five + zero + "456\n", 50, none},
      {"CR LF, then LF", header + "\r\n123" + five + "456\n", 5, none},
      {"no line end after the score", header + "\r\n123" + nine + "456", 9, none},
      {"score line of a million", header + "\r\n123" + std::string(1000000, '7') + "\r\n", 0,
       readFailed},
      {"header line of a million", std::string(1000000, '[') + "\r\n", 0, readFailed},
      {"binary", std::string(4096, '\x82') + std::string(1, '\0') + "\n\n", 0, readFailed},
  };
  for (const BadFileCase& c : cases) {
    ScoreFile f;
    WriteBytes(f.Path(), c.bytes);
    EXPECT_EQ(LoadHighScore(f.g), c.expected) << c.name;
    EXPECT_EQ(f.Boxes(), c.messages) << c.name;
    EXPECT_EQ(ReadBytes(f.Path()), c.bytes) << c.name << ": a failed read leaves the file";
  }
}

TEST(HighScoreFile, MessagesCarryTheCaptionOfTheMoment) {
  ScoreFile f;
  // Changed before the load, so a caption fixed in the message code would fail here.
  f.g.form.caption = "Sorvane 1.05";
  WriteBytes(f.Path(), "garbage\r\n");
  EXPECT_EQ(LoadHighScore(f.g), 0);
  EXPECT_EQ(f.Boxes(), (Messages{{kLoadFailed, "Sorvane 1.05"}}));
}

TEST(HighScoreFile, StartUpReportsABadFileUnderTheDesignCaption) {
  HeadlessGame h;
  // The file has to be in place before Load, which reads it as part of start-up. A header with no
  // score line is enough to bring the message.
  WriteBytes(h.platform.dataDir / "sorvane.ini", HeaderBytes() + "\r\n");
  h.Load();
  EXPECT_EQ(h.platform.MessageBoxes(), (Messages{{kLoadFailed, "Sorvane"}}));
  EXPECT_EQ(h.game.state.HighScore, 0);
}

TEST(HighScoreFile, StartUpLoadsTheStoredBest) {
  HeadlessGame h;
  SaveHighScore(h.game, "6000");
  h.Load();
  EXPECT_EQ(h.game.state.HighScore, 6000);
  EXPECT_TRUE(h.platform.MessageBoxes().empty());
}

#ifndef _WIN32  // Windows has no per-process file size limit to cut a write with
// A write that fails half-way (here the file size limit cuts it, as a full disk would) leaves the
// old file whole and nothing beside it.
TEST(HighScoreFile, AFailedWriteLeavesTheOldFileWhole) {
  ScoreFile f;
  SaveHighScore(f.g, "5999");
  const std::string before = ReadBytes(f.Path());
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  // Writing past the limit raises SIGXFSZ, which by default ends the process. Ignored, it lets the
  // write fail with an error instead, so this comes before the limit is lowered.
  const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit cut = saved;
  // Only the soft limit is lowered; the hard one stays, so the process may raise the soft limit
  // back without privileges.
  cut.rlim_cur = 10;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &cut), 0);
  const fs::path probe = f.h.platform.Folder() / "probe";
  WriteBytes(probe, "more than ten bytes");
  // The probe text has 19 bytes, so a file of more than 10 shows that the limit has no effect here
  // and the save below would not fail.
  const bool limited = ReadBytes(probe).size() <= 10;
  fs::remove(probe);
  if (!limited) {
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);
    GTEST_SKIP() << "this system does not enforce a file size limit";
  }
  SaveHighScore(f.g, "6000");
  ::setrlimit(RLIMIT_FSIZE, &saved);
  // Limit and handler are put back before the checks, so a failing check cannot leave them changed
  // for later tests.
  std::signal(SIGXFSZ, previousHandler);

  EXPECT_EQ(f.Boxes(), (Messages{{kSaveFailed, "Sorvane"}}));
  EXPECT_EQ(ReadBytes(f.Path()), before);
  // A partly written temporary file left in the folder would show up as a second name.
  EXPECT_EQ(FolderNames(f.h.platform.dataDir), std::vector<std::string>{"sorvane.ini"});
  EXPECT_EQ(LoadHighScore(f.g), 5999);
}
#endif

TEST(HighScoreFile, ASaveReplacesTheFileAndLeavesNothingBesideIt) {
  ScoreFile f;
  SaveHighScore(f.g, "12");
  SaveHighScore(f.g, "5999");
  EXPECT_EQ(LoadHighScore(f.g), 5999);
  EXPECT_EQ(FolderNames(f.h.platform.dataDir), std::vector<std::string>{"sorvane.ini"});
}

#ifndef _WIN32  // owners and modes are POSIX's
// Root saving a file of another user's (group readable): the new file is that user's again,
// with the same mode, rather than root's.
TEST(HighScoreFile, AReplaceKeepsTheOwnerAndModeOfTheOldFile) {
  if (::geteuid() != 0) {
    GTEST_SKIP() << "only root may give a file to another user; the fault table holds the mode";
  }
  constexpr uid_t kNobody = 65534;
  constexpr gid_t kNoGroup = 65534;
  ScoreFile f;
  SaveHighScore(f.g, "12");
  ASSERT_EQ(::chown(f.Path().c_str(), kNobody, kNoGroup), 0);
  // 0640 differs from the 0644 that a new file gets under the common umask of 022, so a mode that
  // was not carried over would be noticed.
  ASSERT_EQ(::chmod(f.Path().c_str(), 0640), 0);
  SaveHighScore(f.g, "5999");
  struct stat info {};
  ASSERT_EQ(::stat(f.Path().c_str(), &info), 0);
  EXPECT_EQ(info.st_uid, kNobody);
  EXPECT_EQ(info.st_gid, kNoGroup);
  // The mask drops the file type bits that st_mode also carries.
  EXPECT_EQ(info.st_mode & 07777U, 0640U);
  EXPECT_EQ(LoadHighScore(f.g), 5999);
}
#endif

}  // namespace
}  // namespace sorvane
