// Composing only what changed gives the same output frame as composing it whole, at every hook
// of seeded random sessions (menus, runs, freezes, explosions, endings), with pauses thrown in;
// and the areas a window paints, found inside the recomposed box, bring its canvas to the frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/common/form_signature.h"
#include "platform/common/output_frame.h"
#include "platform/common/upscale.h"
#include "tests/sim/players.h"
#include "tests/sim/session.h"

namespace sorvane::sim {
namespace {

// Plays like RandomPlayer and, at every hook, brings an output frame up to date the way a window
// does (composed only when the signature changed), comparing it with a whole composition.
class ComposingPlayer final : public Player {
 public:
  explicit ComposingPlayer(uint64_t seed) : inner_(seed), pauses_(seed + 7) {}

  void OnHook(const Game& g, const Hook& hook, Input& in) override { inner_.OnHook(g, hook, in); }
  void OnShow(Form1& form, const Hook& /*hook*/) override { Check(form); }

  int64_t checks = 0;
  int64_t partial = 0;  // compositions that painted less than the whole client area
  std::string failure;

 private:
  void Check(Form1& form) {
    if (!failure.empty()) {
      return;
    }
    // Pauses of a few hooks now and then, so pausing and resuming is composed too.
    if (pausedFor_ > 0) {
      --pausedFor_;
    } else if (pauses_.NextR() < 0.01F) {
      pausedFor_ = 1 + static_cast<int>(pauses_.NextR() * 4.0F);
    }
    const bool paused = pausedFor_ > 0;
    const int compositions = composer_.Compositions();
    const std::vector<Rect> changed = composer_.Update(form, paused, SignatureOf(form));
    if (composer_.Compositions() == compositions) {
      return;
    }
    const OutputFrame& incremental = composer_.Frame();
    ComposeOutputFrame(form, paused, whole_);
    ++checks;
    if (!(changed.size() == 1 && changed.front() == Rect{0, 0, kClientWidth, kClientHeight})) {
      ++partial;
    }
    if (incremental.pixels.pixels != whole_.pixels.pixels) {
      for (int y = 0; y < kClientHeight && failure.empty(); ++y) {
        for (int x = 0; x < kClientWidth; ++x) {
          if (incremental.pixels.At(x, y) != whole_.pixels.At(x, y)) {
            failure = "composition " + std::to_string(checks) + ": pixel (" + std::to_string(x) +
                      ", " + std::to_string(y) + ") differs";
            break;
          }
        }
      }
      return;
    }
    if (!(incremental.text == whole_.text)) {
      failure = "composition " + std::to_string(checks) + ": the text blocks differ";
      return;
    }
    // What a window paints into its canvas: found only inside the box, yet the canvas comes to
    // show every pixel of the frame.
    const PixelTarget target{canvas_.data(), kClientWidth, {kClientWidth, kClientHeight}};
    const std::vector<Rect> areas =
        canvasPainted_ ? OutputAreasToPaint(previous_, whole_, changed, {target, {}, 1, {0, 0}})
                       : std::vector<Rect>{{0, 0, kClientWidth, kClientHeight}};
    for (const Rect& area : areas) {
      UpscaleNearest(whole_.pixels, area, 1, {0, 0}, {}, target);
    }
    canvasPainted_ = true;
    for (int y = 0; y < kClientHeight && failure.empty(); ++y) {
      for (int x = 0; x < kClientWidth; ++x) {
        const Color c = whole_.pixels.At(x, y);
        if (canvas_[static_cast<size_t>(y) * kClientWidth + static_cast<size_t>(x)] !=
            ((RedOf(c) << 16) | (GreenOf(c) << 8) | BlueOf(c))) {
          failure = "composition " + std::to_string(checks) + ": pixel (" + std::to_string(x) +
                    ", " + std::to_string(y) + ") of the canvas lies in no painted area";
          break;
        }
      }
    }
    previous_ = whole_;
  }

  RandomPlayer inner_;
  SeededRandomSource pauses_;
  int pausedFor_ = 0;
  OutputComposer composer_;
  OutputFrame whole_;
  OutputFrame previous_{Frame{0, 0, {}}, {}};
  std::vector<uint32_t> canvas_ = std::vector<uint32_t>(size_t{kClientWidth} * kClientHeight);
  bool canvasPainted_ = false;
};

class IncrementalCompose : public ::testing::TestWithParam<uint64_t> {};

TEST_P(IncrementalCompose, EqualsWholeCompositionAtEveryHook) {
  ComposingPlayer player(GetParam());
  SessionConfig config;
  config.gameSeed = GetParam();
  config.games = 0;
  config.maxFrames = 4000;
  RunSession(config, player);
  EXPECT_EQ(player.failure, "");
  EXPECT_GT(player.checks, 1000);
  // The check must have exercised partial compositions, not only whole ones.
  EXPECT_GT(player.partial, player.checks / 2);
}

INSTANTIATE_TEST_SUITE_P(Seeds, IncrementalCompose, ::testing::Values(3U, 29U, 511U));

}  // namespace
}  // namespace sorvane::sim
