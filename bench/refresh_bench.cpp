// What a window's refreshes cost over simulated play: the output frame brought up to date from
// the pictures' change records, the areas that differ from the frame shown found, and those
// painted at 3x, at every refresh of seeded sessions in which a player walks right and jumps as
// bench/run's real play does. Beside it, the same sessions with no window, so the difference is
// the refreshes' share; the counters say how many logical pixels each refresh composed and
// painted.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "platform/common/form_signature.h"
#include "platform/common/output_frame.h"
#include "tests/sim/players.h"
#include "tests/sim/session.h"

namespace sorvane::sim {
namespace {

constexpr int kScale = 3;
constexpr int64_t kFrames = 3000;
constexpr uint64_t kSeed = 17;

int64_t AreaOf(const std::vector<Rect>& boxes) {
  int64_t area = 0;
  for (const Rect& r : boxes) {
    area += static_cast<int64_t>(r.width) * r.height;
  }
  return area;
}

// Right held, a jump every 100 frames, Continue (or Start) on every menu.
class Walker : public Player {
 public:
  void OnHook(const Game& g, const Hook& hook, Input& in) override {
    switch (hook.when) {
      case InputWhen::kIdle:
        in.Send({FormEvent::Kind::kEntryMouseDown, 0, g.form.LStart(1).visible ? 1 : 0});
        break;
      case InputWhen::kFrame:
        SendKeys(g.state, false, true, hook.frameInRun % 100 < 10, in);
        break;
      case InputWhen::kPump:
        break;
    }
  }
};

// The walker, with a window's refresh at every refresh hook: composed only when the signature
// changed, presented only where the frame differs from the one shown.
class WindowedWalker final : public Walker {
 public:
  WindowedWalker() : target_(static_cast<size_t>(kClientWidth) * kClientHeight * kScale * kScale) {}

  void OnShow(Form1& form, const Hook& hook) override {
    if (hook.when == InputWhen::kFrame) {
      Refresh(form);
    }
  }

  int64_t refreshes = 0;
  int64_t composedPixels = 0;
  int64_t paintedPixels = 0;
  int64_t paintedBoxes = 0;

 private:
  void Refresh(Form1& form) {
    const std::vector<Rect> changed = composer_.Update(form, false, SignatureOf(form));
    if (changed.empty()) {
      return;
    }
    const OutputFrame& frame = composer_.Frame();
    const std::vector<Rect> areas = OutputAreasToPaint(shown_, frame, changed);
    const PixelTarget target{
        target_.data(), kClientWidth * kScale, {kClientWidth * kScale, kClientHeight * kScale}};
    for (const Rect& area : areas) {
      PaintOutputArea(frame, area, kScale, {0, 0}, PixelLayout{}, target, text_);
    }
    KeepShown(frame, areas, shown_);
    ++refreshes;
    composedPixels += AreaOf(changed);
    paintedPixels += AreaOf(areas);
    paintedBoxes += static_cast<int64_t>(areas.size());
  }

  OutputComposer composer_;
  OutputFrame shown_{Frame{0, 0, {}}, {}};
  std::vector<uint32_t> target_;
  NullTextRenderer text_;
};

SessionConfig Config() {
  SessionConfig config;
  config.gameSeed = kSeed;
  config.games = 0;
  config.maxFrames = kFrames;
  return config;
}

void BM_PlayWithoutWindow(benchmark::State& state) {
  int64_t frames = 0;
  for (auto _ : state) {
    Walker player;
    frames += RunSession(Config(), player).frames;
  }
  state.SetItemsProcessed(frames);
}

void BM_PlayWithRefreshes(benchmark::State& state) {
  int64_t frames = 0;
  WindowedWalker totals;
  for (auto _ : state) {
    WindowedWalker player;
    frames += RunSession(Config(), player).frames;
    totals.refreshes += player.refreshes;
    totals.composedPixels += player.composedPixels;
    totals.paintedPixels += player.paintedPixels;
    totals.paintedBoxes += player.paintedBoxes;
  }
  state.SetItemsProcessed(frames);
  const auto perRefresh = [&](int64_t total) {
    return totals.refreshes > 0 ? static_cast<double>(total) / static_cast<double>(totals.refreshes)
                                : 0.0;
  };
  state.counters["composed_px"] = perRefresh(totals.composedPixels);
  state.counters["painted_px"] = perRefresh(totals.paintedPixels);
  state.counters["painted_boxes"] = perRefresh(totals.paintedBoxes);
}

}  // namespace
}  // namespace sorvane::sim

BENCHMARK(sorvane::sim::BM_PlayWithoutWindow)->Unit(benchmark::kMillisecond);
BENCHMARK(sorvane::sim::BM_PlayWithRefreshes)->Unit(benchmark::kMillisecond);
