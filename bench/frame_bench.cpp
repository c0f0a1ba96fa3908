// One headless run-loop frame (its 20 ms pause is virtual) in the densest scene of the cave.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <vector>

#include "game/run.h"
#include "tests/harness/headless_platform.h"

namespace sorvane {
namespace {

constexpr int16_t kDensestDistance = 5900;
constexpr int kDenseSlots = 68;  // every slot that can spawn at 5900 m

// Icicles spread over the field away from the figure's head, a third in each phase, at every
// stage of growing, falling and sinking.
void FillIcicles(GameState& s) {
  for (int i = 1; i <= kDenseSlots; ++i) {
    Icicle& c = s.Icicles[static_cast<size_t>(i)];
    const auto target = static_cast<int16_t>(15 + (i * 7) % 56);
    c.X = static_cast<int16_t>(2 + i * 4);  // up to 274: the head is at PlayerX + 3 = 283
    c.TargetLength = target;
    c.HalfWidth = static_cast<int16_t>(2 + i % 3);
    c.Phase = static_cast<int16_t>(i % 3);
    c.Active = kTrue;
    switch (c.Phase) {
      case 0:
        c.Y = 0;
        c.Length = static_cast<int16_t>((i * 5) % target);
        break;
      case 1:
        c.Length = target;
        c.Y = static_cast<int16_t>((i * 3) % (s.FieldH - target));
        break;
      default:
        c.Length = target;
        c.Y = static_cast<int16_t>(s.FieldH - 2 - i % 8);  // the lowest are freed this frame
        break;
    }
  }
}

// A prepared run in the densest scene (5900 m, slots 1 to 68 in every phase, a hand warmer, the
// figure walking right at the scrolling position), drawn once, and a copy of it to return to before
// each measured frame, so that every sample is a frame of the same scene.
class DenseScene {
 public:
  explicit DenseScene(RandomSource& random) : h_(random), g_(h_.game) {
    h_.Load();
    PrepareRun(g_, 0);
    GameState& s = g_.state;
    s.Distance = kDensestDistance;
    s.PlayerX = static_cast<int16_t>(s.FieldW - 20);  // the scrolling position
    s.PlayerY = 176;
    s.Keys[kKeyRight] = kTrue;
    FillIcicles(s);
    s.KairoActive = kTrue;
    s.KairoX = 200;
    s.KairoY = 128;
    RunFrame(g_, locals_);  // draws the scene once, so erasing finds it
    Save();
  }

  void Save() {
    savedState_ = g_.state;
    savedForm_ = g_.form;
  }
  void Restore() {
    g_.state = savedState_;
    g_.form = savedForm_;
  }
  bool Frame() { return RunFrame(g_, locals_); }
  int16_t Distance() const { return g_.state.Distance; }
  int ActiveIcicles() const {
    int n = 0;
    for (const Icicle& c : g_.state.Icicles) {
      n += c.Active == kTrue ? 1 : 0;
    }
    return n;
  }

 private:
  testing::HeadlessGame h_;
  Game& g_;
  GameState savedState_;
  Form1 savedForm_;
  // Kept across samples, so that every 50th measured frame carries the temperature tick.
  FrameCounters locals_;
};

double Percentile(std::vector<double> sorted, double p) {
  std::sort(sorted.begin(), sorted.end());
  const auto index = static_cast<size_t>(p * static_cast<double>(sorted.size() - 1));
  return sorted[index];
}

void RunDenseFrames(benchmark::State& state, RandomSource& random) {
  DenseScene scene(random);
  std::vector<double> samplesUs;
  int64_t metres = 0;
  for (auto _ : state) {
    scene.Restore();
    const auto start = std::chrono::steady_clock::now();
    const bool goesOn = scene.Frame();
    const auto end = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(goesOn);
    metres += scene.Distance() - kDensestDistance;
    const std::chrono::duration<double> elapsed = end - start;
    state.SetIterationTime(elapsed.count());
    samplesUs.push_back(elapsed.count() * 1e6);
  }
  // Walking right scrolls the scene every frame: 1 when the figure moved as intended.
  state.counters["metres_per_frame"] =
      static_cast<double>(metres) / static_cast<double>(samplesUs.size());
  scene.Restore();
  // Per-frame distribution of this repetition, beside the library's mean time.
  state.counters["p50_us"] = Percentile(samplesUs, 0.50);
  state.counters["p99_us"] = Percentile(samplesUs, 0.99);
  state.counters["max_us"] = Percentile(samplesUs, 1.0);
  state.counters["icicles"] = scene.ActiveIcicles();
}

// The seeded source of the tests: the frame's own work.
void BM_DensestFrame(benchmark::State& state) {
  SeededRandomSource random(12345);
  RunDenseFrames(state, random);
}

// The program's clock-seeded source, which reads the clock before every draw.
void BM_DensestFrameClockRandom(benchmark::State& state) {
  ClockRandomSource random;
  RunDenseFrames(state, random);
}

double P99(const std::vector<double>& v) { return Percentile(v, 0.99); }

BENCHMARK(BM_DensestFrame)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(20000)
    ->Repetitions(10)
    ->ComputeStatistics("p99", P99);
BENCHMARK(BM_DensestFrameClockRandom)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(20000)
    ->Repetitions(10)
    ->ComputeStatistics("p99", P99);

}  // namespace
}  // namespace sorvane
