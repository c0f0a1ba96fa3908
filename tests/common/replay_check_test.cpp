// The proof of a replay: the replays the Linux build wrote verify at their distances on every
// build that runs this suite (Linux, Windows under Wine, the browser's code under Node), and a
// table of bad files each gets one clear answer with its exit status, leaving the score file and
// the kept best replay as they were.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#if !defined(_WIN32) && !defined(__EMSCRIPTEN__)
#include <sys/stat.h>
#endif

#include "platform/common/best_replay.h"
#include "platform/common/memory_score_store.h"
#include "platform/common/replay_check.h"
#include "platform/common/run_replay.h"
#include "tests/harness/file_bytes.h"
#include "tests/harness/headless_platform.h"

namespace sorvane {
namespace {

namespace fs = std::filesystem;
using testing::ReadBytes;
using testing::WriteBytes;

fs::path Fixture(const std::string& name) {
  return fs::path(SORVANE_RUN_REPLAY_DIR) / (name + ".replay");
}

// Written by the Linux build (sorvane_sim --seed 1 --player bot --run-replays): the bot's first
// try, 11400 frames to a freeze at 5974 m, and its continue to the exit; in the first version of
// the file, as players still keep them, and in the current one (v2/).
struct Genuine {
  const char* name;
  int16_t distance;
};
constexpr Genuine kGenuine[] = {{"frozen_at_5974", 5974},
                                {"escaped_on_the_continue", 6000},
                                {"v2/frozen_at_5974", 5974},
                                {"v2/escaped_on_the_continue", 6000}};

TEST(ReplayCheck, ReplaysWrittenOnLinuxVerifyAtTheirDistance) {
  testing::NativeScoreStore store;
  for (const Genuine& g : kGenuine) {
    const ReplayVerdict verdict = CheckStoredReplay(store.Read(Fixture(g.name), kReplayMaxBytes));
    EXPECT_EQ(verdict.status, kReplayGenuine) << g.name << ": " << verdict.text;
    EXPECT_EQ(verdict.reached, g.distance) << g.name << ": " << verdict.text;
  }
}

// A file of the first version holds the same run as the current one does: read, it is written
// again byte for byte as the current version's file of the run.
TEST(ReplayCheck, AFirstVersionFileIsWrittenAgainAsTheCurrentOne) {
  for (const char* name : {"frozen_at_5974", "escaped_on_the_continue"}) {
    SCOPED_TRACE(name);
    const ParsedReplay first = ParseRunReplay(ReadBytes(Fixture(name)));
    const ParsedReplay current = ParseRunReplay(ReadBytes(Fixture(std::string("v2/") + name)));
    ASSERT_EQ(first.fault, ParsedReplay::Fault::kNone) << first.error;
    ASSERT_EQ(current.fault, ParsedReplay::Fault::kNone) << current.error;
    EXPECT_EQ(first.replay.inputs, current.replay.inputs);
    EXPECT_EQ(first.replay.draws, current.replay.draws);
    EXPECT_EQ(FormatRunReplay(first.replay), ReadBytes(Fixture(std::string("v2/") + name)));
  }
}

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) {
    text.replace(at, from.size(), to);
  }
  return text;
}

struct BadCase {
  const char* what;
  std::string bytes;
  int status;
  const char* says;
};

// text without the line that begins at the nth occurrence of start ("\nv ": the nth "v" line).
std::string Without(std::string text, const std::string& start, size_t nth) {
  size_t at = text.find(start);
  for (size_t i = 0; i < nth && at != std::string::npos; ++i) {
    at = text.find(start, at + 1);
  }
  EXPECT_NE(at, std::string::npos) << start << " " << nth;
  if (at != std::string::npos) {
    text.erase(at, text.find('\n', at + 1) - at);
  }
  return text;
}

size_t Count(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    ++count;
  }
  return count;
}

std::vector<BadCase> BadCases() {
  const std::string good = ReadBytes(Fixture("escaped_on_the_continue"));
  const std::string events = ReadBytes(Fixture("frozen_at_5974"));
  const std::string coded = ReadBytes(Fixture("v2/frozen_at_5974"));
  const size_t chanceLines = Count(coded, "\nc ");
  std::string binary(600, '\0');
  for (size_t i = 0; i < binary.size(); ++i) {
    binary[i] = static_cast<char>((i * 37U) & 0xFFU);
  }
  const size_t firstInput = events.find("\ninput ");
  const size_t secondInput = events.find("\ninput ", firstInput + 1);
  const std::string first =
      events.substr(firstInput + 1, events.find('\n', firstInput + 1) - firstInput - 1);
  const std::string second =
      events.substr(secondInput + 1, events.find('\n', secondInput + 1) - secondInput - 1);
  // The walk to the right taken out: the figure stands where the run started.
  std::string standing = events;
  for (size_t at = standing.find("keydown right"); at != std::string::npos;
       at = standing.find("keydown right", at)) {
    standing.replace(at, 13, "keyup right");
  }
  return {
      {"empty", "", kReplayNotAReplay, "empty"},
      {"truncated", good.substr(0, good.size() / 2), kReplayNotAReplay, "truncated"},
      {"cut before its end line", good.substr(0, good.size() - 4), kReplayNotAReplay, "truncated"},
      {"huge", std::string(kReplayMaxBytes + 10, 'x'), kReplayNotAReplay, "larger than"},
      {"binary", binary, kReplayNotAReplay, "binary"},
      {"a score file", ReadBytes(fs::path(SORVANE_GOLDEN_DIR) / "sorvane.ini"), kReplayNotAReplay,
       "first line"},
      {"another format version", Replaced(good, "sorvane-run-replay 1", "sorvane-run-replay 3"),
       kReplayNotMatching, "another format"},
      {"another game version", Replaced(good, "game 1.05", "game 1.04"), kReplayNotMatching,
       "another version"},
      {"events out of order", Replaced(Replaced(events, second, "#"), first, second + "\n" + first),
       kReplayNotAReplay, "out of order"},
      {"an event past the run's end",
       Replaced(good, "values ", "input 100000 keydown left\nvalues "), kReplayNotMatching,
       "after the run's end"},
      {"a claimed distance not reached", Replaced(events, "distance 5974", "distance 5990"),
       kReplayNotMatching, "claims 5990 m"},
      {"events changed by hand", standing, kReplayNotMatching, "does not match"},
      {"a start state out of range", Replaced(good, "state AnimFrame 1", "state AnimFrame 7"),
       kReplayNotAReplay, "AnimFrame"},
      {"more after its end", good + "end\n", kReplayNotAReplay, "after the \"end\""},
      // The current version's own parts damaged: its coded input, its bit streams, their counts.
      {"v2: truncated", coded.substr(0, coded.size() / 2), kReplayNotAReplay, "truncated"},
      {"v2: a line of the values' bits lost", Without(coded, "\nv ", 100), kReplayNotAReplay,
       "holding the bits of the values"},
      {"v2: the chances' last line lost", Without(coded, "\nc ", chanceLines - 1),
       kReplayNotAReplay, "holding the bits of the chances' codes"},
      {"v2: a count of misses running past the chances' bits",
       Replaced(coded, "chances 1794 6 14606", "chances 1795 6 14606"), kReplayNotAReplay,
       "run past their 14606 bits"},
      {"v2: chances' bits left after their counts",
       Replaced(coded, "chances 1794 6 14606", "chances 1793 6 14606"), kReplayNotAReplay,
       "hold more than 1794 counts"},
      {"v2: chances' bits counted short",
       Replaced(coded, "chances 1794 6 14606", "chances 1794 6 14600"), kReplayNotAReplay,
       "hold more bits than they say"},
      {"v2: fewer events than counted", Replaced(coded, "inputs 319", "inputs 320"),
       kReplayNotAReplay, "\"i <events> ...\" expected"},
      {"v2: more events than counted", Replaced(coded, "inputs 319", "inputs 318"),
       kReplayNotAReplay, "more than 318 events"},
      {"v2: too many events counted", Replaced(coded, "inputs 319", "inputs 100001"),
       kReplayNotAReplay, "more than 100000 events"},
      {"v2: an event of no code", Replaced(coded, " 228S ", " 228Q "), kReplayNotAReplay,
       "\"228Q\" is no event"},
      {"v2: an event with no distance from the last", Replaced(coded, " 228S ", " S "),
       kReplayNotAReplay, "\"S\" is no event"},
      {"v2: more values counted than drawn",
       Replaced(coded, "values 134674 158159", "values 134675 158159"), kReplayNotMatching,
       "draws of the recording left over"},
      {"v2: an event past the run's end",
       Replaced(Replaced(coded, "inputs 319", "inputs 320"), "\nvalues ", " 100000L\nvalues "),
       kReplayNotMatching, "after the run's end"},
      {"v2: a claimed distance not reached", Replaced(coded, "distance 5974", "distance 5990"),
       kReplayNotMatching, "claims 5990 m"},
      {"v2: events changed by hand", Replaced(coded, "i 1R ", "i 1r "), kReplayNotMatching,
       "does not match"},
  };
}

// Each bad file: its verdict, through the real store's read as --verify-replay does it, with the
// score file and the kept best replay beside it untouched.
TEST(ReplayCheck, BadFilesGetOneClearAnswer) {
  testing::HeadlessPlatform folder;
  const fs::path dir = folder.Folder();
  const std::string score = ReadBytes(fs::path(SORVANE_GOLDEN_DIR) / "sorvane.ini");
  const std::string best = ReadBytes(Fixture("frozen_at_5974"));
  WriteBytes(dir / "sorvane.ini", score);
  WriteBytes(dir / kBestReplayFileName, best);
  for (BadCase& c : BadCases()) {
    SCOPED_TRACE(c.what);
    if (std::string(c.what) == "events out of order") {
      // The second event's line stands first and its own place holds a comment-like word.
      ASSERT_NE(c.bytes.find("\n#\n"), std::string::npos);
    }
    const fs::path file = dir / "bad.replay";
    WriteBytes(file, c.bytes);
    const ReplayVerdict verdict = CheckStoredReplay(folder.scores.Read(file, kReplayMaxBytes));
    EXPECT_EQ(verdict.status, c.status) << verdict.text;
    EXPECT_NE(verdict.text.find(c.says), std::string::npos) << verdict.text;
    EXPECT_EQ(verdict.text.find('\n'), std::string::npos) << verdict.text;
    EXPECT_EQ(ReadBytes(dir / "sorvane.ini"), score);
    EXPECT_EQ(ReadBytes(dir / kBestReplayFileName), best);
  }
}

TEST(ReplayCheck, WhatIsNoRegularFileIsNoReplay) {
  testing::HeadlessPlatform folder;
  const fs::path dir = folder.Folder();
  fs::create_directory(dir / "folder.replay");
  std::vector<std::pair<fs::path, const char*>> cases = {
      {dir / "missing.replay", "no such file"},
      {dir / "folder.replay", "not a regular file"},
  };
#if !defined(_WIN32) && !defined(__EMSCRIPTEN__)
  // A FIFO with no writer would block an open for reading for ever. (Node's files under the
  // browser build's suites have no pipes, Windows has none either.)
  ASSERT_EQ(::mkfifo((dir / "fifo.replay").c_str(), 0600), 0);
  cases.emplace_back(dir / "fifo.replay", "not a regular file");
#endif
  for (const auto& [file, says] : cases) {
    const ReplayVerdict verdict = CheckStoredReplay(folder.scores.Read(file, kReplayMaxBytes));
    EXPECT_EQ(verdict.status, kReplayNotAReplay) << file;
    EXPECT_NE(verdict.text.find(says), std::string::npos) << verdict.text;
  }
}

RunReplay Parsed(const std::string& name) {
  const ParsedReplay parsed = ParseRunReplay(ReadBytes(Fixture(name)));
  EXPECT_EQ(parsed.fault, ParsedReplay::Fault::kNone) << parsed.error;
  return parsed.replay;
}

// The best kept: a higher stored best stays, a lower or damaged one is replaced, a replay that
// does not play back as claimed is never written.
TEST(BestReplay, KeepsOnlyAGenuineReplayOfAtLeastTheStoredBest) {
  const RunReplay longRun = Parsed("frozen_at_5974");
  const RunReplay escape = Parsed("escaped_on_the_continue");
  testing::HeadlessPlatform folder;
  const fs::path dir = folder.Folder();
  const fs::path kept = dir / kBestReplayFileName;

  EXPECT_EQ(KeepBestReplay(folder.scores, dir, longRun), KeepResult::kKept);
  EXPECT_EQ(ReadBytes(kept), FormatRunReplay(longRun));
  EXPECT_EQ(KeepBestReplay(folder.scores, dir, escape), KeepResult::kKept);
  EXPECT_EQ(ReadBytes(kept), FormatRunReplay(escape));
  EXPECT_EQ(KeepBestReplay(folder.scores, dir, longRun), KeepResult::kHigherKept);
  EXPECT_EQ(ReadBytes(kept), FormatRunReplay(escape));

  RunReplay forged = escape;
  forged.distance = 5999;
  WriteBytes(kept, "damaged");
  EXPECT_EQ(KeepBestReplay(folder.scores, dir, forged), KeepResult::kNotGenuine);
  EXPECT_EQ(ReadBytes(kept), "damaged");
  EXPECT_EQ(KeepBestReplay(folder.scores, dir, longRun), KeepResult::kKept);
  EXPECT_EQ(ReadBytes(kept), FormatRunReplay(longRun));
}

// A folder in the replay's place cannot be replaced: the keep fails and says so, nothing else.
TEST(BestReplay, AReplayThatCannotBeSavedFailsAlone) {
  const RunReplay escape = Parsed("escaped_on_the_continue");
  testing::HeadlessPlatform folder;
  const fs::path dir = folder.Folder();
  fs::create_directory(dir / kBestReplayFileName);
  EXPECT_EQ(KeepBestReplay(folder.scores, dir, escape), KeepResult::kFailed);
  EXPECT_TRUE(fs::is_directory(dir / kBestReplayFileName));
}

}  // namespace
}  // namespace sorvane
