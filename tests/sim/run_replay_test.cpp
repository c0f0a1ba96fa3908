// The player's replays: every run of a seeded set of sessions (the golden replays' cold deaths,
// icicle, explosions, and melted wall with the escape) is recorded as the program records it,
// checked genuine, and played again headless showing the same frames, refresh by refresh and event
// processing by event processing.
#include "platform/common/run_replay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/common/replay_check.h"
#include "tests/sim/checksum.h"
#include "tests/sim/players.h"
#include "tests/sim/replay_format.h"
#include "tests/sim/session.h"

namespace sorvane::sim {
namespace {

struct RecordedRun {
  RunReplay replay;
  bool setsBest = false;
  std::vector<uint32_t> shown;
};

std::vector<RecordedRun> Record(SessionConfig config, Player& player) {
  std::vector<RecordedRun> runs;
  config.onRunRecorded = [&runs](const RunReplay& replay, bool setsBest,
                                 const std::vector<uint32_t>& shown) {
    runs.push_back({replay, setsBest, shown});
  };
  const SessionResult result = RunSession(config, player);
  for (const std::string& v : result.violations) {
    ADD_FAILURE() << "violation: " << v;
  }
  return runs;
}

std::vector<RecordedRun> RecordGolden(const std::string& name) {
  std::string error;
  const std::optional<Replay> golden =
      ReadReplayFile(std::string(SORVANE_REPLAY_DIR) + "/" + name + ".replay", error);
  if (!golden) {
    ADD_FAILURE() << error;
    return {};
  }
  ScriptPlayer player(golden->inputs);
  return Record(ConfigOf(*golden), player);
}

std::vector<uint32_t> ShownWhenPlayedAgain(const RunReplay& replay) {
  FrameChecksums shown;
  ReplayWatch watch;
  watch.onRefresh = [&shown](const Game& g) { shown.OnRefresh(g.form); };
  watch.onFetch = [&shown](const Game& g) { shown.OnPump(g.form); };
  const ReplayedRun run = PlayReplayHeadless(replay, watch);
  EXPECT_TRUE(run.asRecorded) << run.astray;
  return shown.Entries();
}

// Each run: the file it makes reads back as the same replay, is genuine at the distance the run
// scored, and shows every frame of the run again.
void ExpectEveryRunReplays(const std::vector<RecordedRun>& runs) {
  ASSERT_FALSE(runs.empty());
  for (size_t i = 0; i < runs.size(); ++i) {
    SCOPED_TRACE("run " + std::to_string(i + 1));
    const RecordedRun& run = runs[i];
    const std::string file = FormatRunReplay(run.replay);
    const ParsedReplay parsed = ParseRunReplay(file);
    ASSERT_EQ(parsed.fault, ParsedReplay::Fault::kNone) << parsed.error;
    EXPECT_EQ(FormatRunReplay(parsed.replay), file);
    EXPECT_EQ(parsed.replay.draws, run.replay.draws);
    EXPECT_EQ(parsed.replay.inputs, run.replay.inputs);

    const ReplayVerdict verdict = CheckReplay(file);
    EXPECT_EQ(verdict.status, kReplayGenuine) << verdict.text;
    EXPECT_EQ(verdict.reached, run.replay.distance) << verdict.text;

    const std::vector<uint32_t> again = ShownWhenPlayedAgain(parsed.replay);
    ASSERT_EQ(again.size(), run.shown.size());
    const auto differs = std::mismatch(again.begin(), again.end(), run.shown.begin());
    EXPECT_TRUE(differs.first == again.end())
        << "first differing frame of the run: " << (differs.first - again.begin());
  }
}

TEST(RunReplays, ColdDeathsReplay) { ExpectEveryRunReplays(RecordGolden("cold_deaths")); }

TEST(RunReplays, AnIcicleAndAContinueReplay) {
  ExpectEveryRunReplays(RecordGolden("icicle_then_continue"));
}

TEST(RunReplays, ExplosionsReplay) { ExpectEveryRunReplays(RecordGolden("explosion_by_warmers")); }

TEST(RunReplays, TheMeltedWallAndTheEscapeReplay) {
  const std::vector<RecordedRun> runs = RecordGolden("escape_after_melting");
  ExpectEveryRunReplays(runs);
  ASSERT_FALSE(runs.empty());
  EXPECT_EQ(runs.back().replay.distance, 6000);
  EXPECT_TRUE(runs.back().setsBest);
}

// A first try sets the best; a continue that ends shorter does not, nor does a second try's death.
TEST(RunReplays, OnlyARunThatStoresANewBestIsOneToKeep) {
  const std::vector<RecordedRun> runs = RecordGolden("cold_deaths");
  ASSERT_EQ(runs.size(), 2U);
  EXPECT_TRUE(runs[0].setsBest);
  EXPECT_EQ(runs[0].replay.distance, 408);
  EXPECT_FALSE(runs[1].setsBest);
  EXPECT_EQ(runs[1].replay.distance, 687);
}

}  // namespace
}  // namespace sorvane::sim
