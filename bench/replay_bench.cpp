// What replays cost: a run-loop frame with and without the recorder (draws kept through the
// recording source, events and the run's start through the watcher); the replays the tests keep,
// in both versions of the file, against what their runs hold at the least; and the proof of a
// whole run of 11400 frames to 5974 m played again headless.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "game/run.h"
#include "platform/common/replay_check.h"
#include "platform/common/run_recorder.h"
#include "tests/harness/file_bytes.h"
#include "tests/harness/headless_platform.h"
#include "toolkit/form_event_text.h"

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

// The replays the tests keep: the seeded bot's try that freezes at 5974 m and its continue to
// the exit, as the first version of the file wrote them and as the current one writes them.
constexpr std::array<const char*, 4> kReplays = {"frozen_at_5974", "escaped_on_the_continue",
                                                 "v2/frozen_at_5974", "v2/escaped_on_the_continue"};

std::string ReplayBytes(int64_t index) {
  return testing::ReadBytes(std::filesystem::path(SORVANE_RUN_REPLAY_DIR) /
                            (std::string(kReplays.at(static_cast<size_t>(index))) + ".replay"));
}

double Log2(double v) { return v > 0 ? std::log2(v) : 0.0; }

// -sum p log2 p over the counts, times their total: the bits of a list of that many symbols.
template <typename Key>
double EntropyBits(const std::map<Key, uint64_t>& counts) {
  double total = 0;
  for (const auto& [key, count] : counts) {
    total += static_cast<double>(count);
  }
  double bits = 0;
  for (const auto& [key, count] : counts) {
    bits -= static_cast<double>(count) * Log2(static_cast<double>(count) / total);
  }
  return bits;
}

// What a run's replay must hold at the least, in bits, and how long the run plays.
struct Floor {
  double values = 0;   // log2 n of each value drawn from n
  double chances = 0;  // the binary entropy of the chance draws' hits, times their number
  double inputs = 0;   // each event's code and the power of two of its distance from the last,
                       // by their frequencies in the run, and the distance's bits below it
  int64_t playedMs = 0;
  bool asRecorded = false;
};

Floor FloorOf(const RunReplay& replay) {
  Floor floor;
  uint64_t chanceDraws = 0;
  ReplayWatch watch;
  watch.onDraw = [&floor, &chanceDraws](double n, bool chance) {
    if (chance) {
      ++chanceDraws;
    } else {
      floor.values += Log2(std::ceil(n));
    }
  };
  const ReplayedRun run = PlayReplayHeadless(replay, watch);
  floor.playedMs = run.playedMs;
  floor.asRecorded = run.asRecorded;
  const auto hits = static_cast<double>(replay.draws.Hits());
  const auto draws = static_cast<double>(chanceDraws);
  if (hits > 0 && hits < draws) {
    const double p = hits / draws;
    floor.chances = -draws * (p * Log2(p) + (1 - p) * Log2(1 - p));
  }
  std::map<std::string, uint64_t> codes;
  std::map<int, uint64_t> scales;
  uint64_t last = 1;
  for (const RecordedInput& input : replay.inputs) {
    const uint64_t after = input.fetch - last;
    last = input.fetch;
    const int scale = static_cast<int>(std::floor(Log2(static_cast<double>(after + 1))));
    ++codes[FormatFormEventCode(input.event)];
    ++scales[scale];
    floor.inputs += scale;
  }
  floor.inputs += EntropyBits(codes) + EntropyBits(scales);
  return floor;
}

// The file's bytes beside the floor, per minute of play at normal speed (20 ms frames and the
// run's waits); the time is that of writing the replay again in the current version.
void BM_ReplaySize(benchmark::State& state) {
  const std::string bytes = ReplayBytes(state.range(0));
  const ParsedReplay parsed = ParseRunReplay(bytes);
  const Floor floor = FloorOf(parsed.replay);
  if (parsed.fault != ParsedReplay::Fault::kNone || !floor.asRecorded) {
    state.SkipWithError(parsed.error.empty() ? "the replay does not play back"
                                             : parsed.error.c_str());
    return;
  }
  size_t written = 0;
  for (auto _ : state) {
    written = FormatRunReplay(parsed.replay).size();
    benchmark::DoNotOptimize(written);
  }
  const double minutes = static_cast<double>(floor.playedMs) / 60000.0;
  const double floorBytes = (floor.values + floor.chances + floor.inputs) / 8;
  state.counters["file_B"] = static_cast<double>(bytes.size());
  state.counters["file_B_per_min"] = static_cast<double>(bytes.size()) / minutes;
  state.counters["floor_B"] = floorBytes;
  state.counters["floor_B_per_min"] = floorBytes / minutes;
  state.counters["floor_values_B"] = floor.values / 8;
  state.counters["floor_chances_B"] = floor.chances / 8;
  state.counters["floor_inputs_B"] = floor.inputs / 8;
  state.counters["rewritten_B"] = static_cast<double>(written);
  state.counters["played_s"] = static_cast<double>(floor.playedMs) / 1000.0;
  state.SetLabel(kReplays.at(static_cast<size_t>(state.range(0))));
}
BENCHMARK(BM_ReplaySize)->DenseRange(0, kReplays.size() - 1)->Unit(benchmark::kMicrosecond);

void BM_VerifyRunTo5974m(benchmark::State& state) {
  const std::string bytes = ReplayBytes(state.range(0));
  for (auto _ : state) {
    const ReplayVerdict verdict = CheckReplay(bytes);
    if (verdict.status != kReplayGenuine) {
      state.SkipWithError(verdict.text.c_str());
      break;
    }
  }
  state.SetLabel(std::string(kReplays.at(static_cast<size_t>(state.range(0)))) + ", " +
                 std::to_string(bytes.size()) + " bytes, 11400 frames");
}
BENCHMARK(BM_VerifyRunTo5974m)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace sorvane
