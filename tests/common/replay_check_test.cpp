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
// try, 11400 frames to a freeze at 5974 m, and its continue to the exit.
struct Genuine {
  const char* name;
  int16_t distance;
};
constexpr Genuine kGenuine[] = {{"frozen_at_5974", 5974}, {"escaped_on_the_continue", 6000}};

TEST(ReplayCheck, ReplaysWrittenOnLinuxVerifyAtTheirDistance) {
  testing::NativeScoreStore store;
  for (const Genuine& g : kGenuine) {
    const ReplayVerdict verdict = CheckStoredReplay(store.Read(Fixture(g.name), kReplayMaxBytes));
    EXPECT_EQ(verdict.status, kReplayGenuine) << g.name << ": " << verdict.text;
    EXPECT_EQ(verdict.reached, g.distance) << g.name << ": " << verdict.text;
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

std::vector<BadCase> BadCases() {
  const std::string good = ReadBytes(Fixture("escaped_on_the_continue"));
  const std::string events = ReadBytes(Fixture("frozen_at_5974"));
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
      {"another format version", Replaced(good, "sorvane-run-replay 1", "sorvane-run-replay 2"),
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
