// Golden replays: every file in tests/replays is played again from its seeds and inputs and must
// show the same frames and end the same way, with every invariant holding on the way; in English
// with reduced flashing it must still end the same way.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "tests/harness/headless_platform.h"
#include "tests/sim/players.h"
#include "tests/sim/replay_format.h"
#include "tests/sim/session.h"

namespace sorvane::sim {
namespace {

std::vector<std::string> ReplayFiles() {
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(SORVANE_REPLAY_DIR)) {
    if (entry.path().extension() == ".replay") {
      files.push_back(entry.path().string());
    }
  }
  std::sort(files.begin(), files.end());
  return files;
}

Replay Load(const std::string& path) {
  std::string error;
  std::optional<Replay> replay = ReadReplayFile(path, error);
  if (!replay) {
    ADD_FAILURE() << error;
    return {};
  }
  return *replay;
}

class GoldenReplay : public ::testing::TestWithParam<std::string> {};

TEST_P(GoldenReplay, ShowsTheSameFramesAndEndsTheSame) {
  const Replay replay = Load(GetParam());
  ASSERT_TRUE(replay.expected.has_value()) << GetParam() << " pins no results";
  ASSERT_FALSE(replay.expected->checksums.empty()) << GetParam() << " pins no frames";
  ASSERT_FALSE(replay.expected->waitChecksums.empty()) << GetParam() << " pins no waits";
  SessionConfig config = ConfigOf(replay);
  config.checksums = true;
  ScriptPlayer player(replay.inputs);
  const SessionResult result = RunSession(config, player);

  for (const std::string& v : result.violations) {
    ADD_FAILURE() << "violation: " << v;
  }
  std::string differences;
  for (const std::string& d : CompareResults(*replay.expected, result.results)) {
    differences += "\n  " + d;
  }
  EXPECT_TRUE(differences.empty())
      << GetParam() << " no longer replays as pinned:" << differences
      << "\nIf the change of what the game shows or does is deliberate, rewrite the pinned results"
         " with the target refresh-replays and review the diff.";
}

// English texts and reduced flashing change words, the hand warmer's tag and the explosion's
// fade, never play: each replay ends its runs the same way at the same frames, with the same
// state and sounds (the frames' pixels differ where the tag and the fade show).
TEST_P(GoldenReplay, PlaysTheSameInEnglishWithReducedFlashing) {
  const Replay replay = Load(GetParam());
  ASSERT_TRUE(replay.expected.has_value()) << GetParam() << " pins no results";
  SessionConfig config = ConfigOf(replay);
  config.options.language = Language::kEnglish;
  config.options.reducedFlashing = true;
  ScriptPlayer player(replay.inputs);
  const SessionResult result = RunSession(config, player);
  for (const std::string& v : result.violations) {
    ADD_FAILURE() << "violation: " << v;
  }
  const ReplayResults& expected = *replay.expected;
  EXPECT_EQ(result.results.frames, expected.frames);
  EXPECT_EQ(result.results.refreshes, expected.refreshes);
  EXPECT_EQ(result.results.clockMs, expected.clockMs);
  EXPECT_EQ(result.results.runs, expected.runs);
  EXPECT_EQ(result.results.state, expected.state);
  EXPECT_EQ(result.results.soundCommands, expected.soundCommands);
  EXPECT_EQ(result.results.soundHash, expected.soundHash);
}

// The help opened in a run, held for a second of the clock while the player turns the volume
// down in it, then closed: the run goes on exactly where it was, every frame as pinned; only
// the clock ran on meanwhile.
TEST_P(GoldenReplay, ShowsTheSameFramesAroundTheHelpHeldForASecond) {
  const Replay replay = Load(GetParam());
  ASSERT_TRUE(replay.expected.has_value()) << GetParam() << " pins no results";
  SessionConfig config = ConfigOf(replay);
  config.checksums = true;
  int64_t openedAt = -1;
  int64_t closedAt = -1;
  bool held = false;
  config.onFrame = [&](const Game& g, int64_t frame) {
    if (frame != 200) {
      return;
    }
    auto& platform = dynamic_cast<testing::HeadlessPlatform&>(g.platform);
    testing::HeadlessPort& port = platform.port;
    // The shell holds only a run it knows of, as a program's shell does.
    const Game* game = &g;
    platform.shell.SetRunActive([game] { return game->runActive; });
    openedAt = port.NowMs();
    port.Send([](PortEvents& to) { to.ShellKeyPressed(ShellKey::kHelp); });
    RawInput left;
    left.key = kVkLeft;
    port.Send([left](PortEvents& to) { to.Input(left); });
    port.onWait = [&port, &platform, &openedAt, &closedAt, &held] {
      held = held || platform.shell.Overlays().HelpOpen();
      if (closedAt < 0 && port.NowMs() >= openedAt + 1000) {
        closedAt = port.NowMs();
        port.Send([](PortEvents& to) { to.ShellKeyPressed(ShellKey::kHelp); });
      }
    };
  };
  ScriptPlayer player(replay.inputs);
  const SessionResult result = RunSession(config, player);
  ASSERT_TRUE(held) << "the help never held the run";
  ASSERT_GE(closedAt - openedAt, 1000);
  // The hold's second, and a poll's 50 ms at most, is all that differs.
  ReplayResults expected = *replay.expected;
  EXPECT_GE(result.results.clockMs, expected.clockMs + 1000);
  EXPECT_LE(result.results.clockMs, expected.clockMs + 1050);
  expected.clockMs = result.results.clockMs;
  std::string differences;
  for (const std::string& d : CompareResults(expected, result.results)) {
    differences += "\n  " + d;
  }
  EXPECT_TRUE(differences.empty()) << GetParam() << " around the help:" << differences;
}

std::string TestName(const ::testing::TestParamInfo<std::string>& info) {
  std::string name = std::filesystem::path(info.param).stem().string();
  std::replace_if(
      name.begin(), name.end(),
      [](char c) { return std::isalnum(static_cast<unsigned char>(c)) == 0; }, '_');
  return name;
}

INSTANTIATE_TEST_SUITE_P(Files, GoldenReplay, ::testing::ValuesIn(ReplayFiles()), TestName);

// The set of replays covers every way a run ends, a Continue after an icicle, and an explosion
// that hand warmers caused (the only heat there is).
TEST(GoldenReplays, CoverEveryEndingAndAContinueAfterAnIcicle) {
  std::set<Outcome> endings;
  bool continueAfterIcicle = false;
  bool escapeAfterMelting = false;
  for (const std::string& file : ReplayFiles()) {
    const Replay replay = Load(file);
    if (!replay.expected) {
      continue;
    }
    const std::vector<RunResult>& runs = replay.expected->runs;
    for (size_t i = 0; i < runs.size(); ++i) {
      endings.insert(runs[i].outcome);
      if (runs[i].outcome == Outcome::kFrozenByIcicle && runs[i].attempt == 1 &&
          i + 1 < runs.size() && runs[i + 1].attempt == 2 && runs[i + 1].game == runs[i].game) {
        continueAfterIcicle = true;
      }
    }
    for (const auto& [field, value] : replay.expected->state) {
      if (field == "WallTemp" && std::stod(value) >= 0.0 &&
          std::any_of(runs.begin(), runs.end(),
                      [](const RunResult& r) { return r.outcome == Outcome::kEscaped; })) {
        escapeAfterMelting = true;
      }
    }
  }
  for (const Outcome o :
       {Outcome::kEscaped, Outcome::kFrozenByCold, Outcome::kFrozenByIcicle, Outcome::kExploded}) {
    EXPECT_TRUE(endings.count(o) == 1) << "no golden replay ends a run " << OutcomeText(o);
  }
  EXPECT_TRUE(continueAfterIcicle) << "no golden replay continues after an icicle";
  EXPECT_TRUE(escapeAfterMelting) << "no golden replay escapes through a melted wall";
}

}  // namespace
}  // namespace sorvane::sim
