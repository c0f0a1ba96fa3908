// What a window's refreshes cost over simulated play: the output frame brought up to date from
// the pictures' change records, the areas that differ from what the canvas shows found, and
// those painted at 3x as the shell paints them, at every refresh of seeded sessions in which a
// player walks right and jumps as bench/run's real play does. Beside it, the same sessions with
// no window, so the difference is the refreshes' share; the counters say how many logical pixels
// each refresh composed and painted.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/common/form_signature.h"
#include "platform/common/output_frame.h"
#include "platform/common/shell.h"
#include "tests/sim/players.h"
#include "tests/sim/session.h"

namespace sorvane::sim {
namespace {

constexpr int kScale = 3;
constexpr int64_t kFrames = 3000;
constexpr uint64_t kSeed = 17;

int64_t AreaOf(std::span<const Rect> boxes) {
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

// A window's canvas at 3x in memory: what ShownPicture paints into and sends, counted.
class MemoryScreen final : public Screen {
 public:
  MemoryScreen() : pixels_(static_cast<size_t>(kClientWidth) * kClientHeight * kScale * kScale) {}

  std::optional<Canvas> BeginPaint() override {
    const Size drawable{kClientWidth * kScale, kClientHeight * kScale};
    Canvas canvas{PixelTarget{pixels_.data(), drawable.width, drawable}, PixelLayout{},
                  Placement{drawable, drawable, {kClientWidth, kClientHeight}, kScale, {0, 0}},
                  &text_, fresh_};
    fresh_ = false;
    return canvas;
  }

  bool Send(std::span<const Rect> areas, bool /*whole*/) override {
    paintedPixels += AreaOf(areas);
    paintedBoxes += static_cast<int64_t>(areas.size());
    return true;
  }

  int64_t paintedPixels = 0;
  int64_t paintedBoxes = 0;

 private:
  std::vector<uint32_t> pixels_;
  NullTextRenderer text_;
  bool fresh_ = true;
};

// The walker, with a window's refresh at every refresh hook, as the shell refreshes it:
// composed only when the signature changed, painted only where the frame differs from what
// the canvas shows.
class WindowedWalker final : public Walker {
 public:
  void OnShow(Form1& form, const Hook& hook) override {
    if (hook.when == InputWhen::kFrame) {
      Refresh(form);
    }
  }

  int64_t refreshes = 0;
  int64_t composedPixels = 0;
  MemoryScreen screen;

 private:
  void Refresh(Form1& form) {
    const std::vector<Rect>& changed = composer_.Update(form, false, SignatureOf(form));
    if (changed.empty()) {
      return;
    }
    picture_.Paint(screen, composer_.Frame(), changed);
    ++refreshes;
    composedPixels += AreaOf(changed);
  }

  OutputComposer composer_;
  ShownPicture picture_;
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
    totals.screen.paintedPixels += player.screen.paintedPixels;
    totals.screen.paintedBoxes += player.screen.paintedBoxes;
  }
  state.SetItemsProcessed(frames);
  const auto perRefresh = [&](int64_t total) {
    return totals.refreshes > 0 ? static_cast<double>(total) / static_cast<double>(totals.refreshes)
                                : 0.0;
  };
  state.counters["composed_px"] = perRefresh(totals.composedPixels);
  state.counters["painted_px"] = perRefresh(totals.screen.paintedPixels);
  state.counters["painted_boxes"] = perRefresh(totals.screen.paintedBoxes);
}

}  // namespace
}  // namespace sorvane::sim

BENCHMARK(sorvane::sim::BM_PlayWithoutWindow)->Unit(benchmark::kMillisecond);
BENCHMARK(sorvane::sim::BM_PlayWithRefreshes)->Unit(benchmark::kMillisecond);
