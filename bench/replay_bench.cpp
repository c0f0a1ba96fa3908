// What replays cost: a run-loop frame with and without the recorder (draws kept through the
// recording source, events and the run's start through the watcher), and the proof of a whole
// run of 11400 frames to 5974 m played again headless.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "game/run.h"
#include "platform/common/replay_check.h"
#include "platform/common/run_recorder.h"
#include "tests/harness/file_bytes.h"
#include "tests/harness/headless_platform.h"

namespace sorvane {
namespace {

// A game on the harness that walks right from a fresh run and starts another when one ends.
struct Walker {
  explicit Walker(bool record) {
    if (record) {
      recording.emplace(seeded);
      h.emplace(*recording);
      recorder.emplace(*recording, [](const RunReplay& /*replay*/, bool /*setsBest*/) {});
      h->game.runWatcher = &*recorder;
    } else {
      h.emplace(seeded);
    }
    h->Load();
    Start();
  }

  void Start() {
    Game& g = h->game;
    if (recorder) {
      recorder->RunStarts(g, 0);
    }
    PrepareRun(g, 0);
    g.state.Keys[kKeyRight] = kTrue;
    locals = {};
  }

  void Frame() {
    Game& g = h->game;
    if (!RunFrame(g, locals) || g.state.RunOver == kTrue) {
      if (recorder) {
        recorder->RunEnded(g);
      }
      Start();
    }
  }

  SeededRandomSource seeded{11};
  std::optional<RecordingRandomSource> recording;
  std::optional<testing::HeadlessGame> h;
  std::optional<RunRecorder> recorder;
  FrameCounters locals;
};

void BM_RunFrame(benchmark::State& state) {
  Walker walker(state.range(0) != 0);
  for (auto _ : state) {
    walker.Frame();
  }
  state.SetLabel(state.range(0) != 0 ? "recorded" : "not recorded");
}
BENCHMARK(BM_RunFrame)->Arg(0)->Arg(1);

void BM_VerifyRunTo5974m(benchmark::State& state) {
  const std::string bytes =
      testing::ReadBytes(std::filesystem::path(SORVANE_RUN_REPLAY_DIR) / "frozen_at_5974.replay");
  for (auto _ : state) {
    const ReplayVerdict verdict = CheckReplay(bytes);
    if (verdict.status != kReplayGenuine) {
      state.SkipWithError(verdict.text.c_str());
      break;
    }
  }
  state.SetLabel(std::to_string(bytes.size()) + " bytes, 11400 frames");
}
BENCHMARK(BM_VerifyRunTo5974m)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace sorvane
