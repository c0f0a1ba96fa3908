// The window presenter on SDL's dummy video driver: what it keeps as shown stays in step with
// the window, so every later frame, a change taken back included, reaches the screen.
#include "platform/sdl/presenter.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace sorvane {
namespace {

constexpr int kScale = 2;

void Paint(Frame& f, int left, int top, int width, int height, Color c) {
  for (int y = top; y < top + height; ++y) {
    for (int x = left; x < left + width; ++x) {
      f.pixels[static_cast<size_t>(y) * static_cast<size_t>(f.width) + static_cast<size_t>(x)] =
          c | 0xFF000000U;
    }
  }
}

Frame Black() {
  Frame f;
  Paint(f, 0, 0, f.width, f.height, kBlack);
  return f;
}

// Both paths run on the dummy driver: its renderer is SDL's software one, drawing into the
// window surface that the checks read.
class DummyPresenter : public ::testing::TestWithParam<WindowPresenter::Path> {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 1);  // NOLINT(concurrency-mt-unsafe)
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    window = SDL_CreateWindow("presenter", 0, 0, kClientWidth * kScale, kClientHeight * kScale,
                              SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    presenter = std::make_unique<WindowPresenter>(window, text, GetParam());
  }

  void TearDown() override {
    presenter.reset();
    if (window != nullptr) {
      SDL_DestroyWindow(window);
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  // The logical pixels whose block centre in the window differs from frame.
  int WrongPixels(const Frame& frame) const {
    SDL_Surface* s = SDL_GetWindowSurface(window);
    const Placement& placement = presenter->CurrentPlacement();
    int wrong = 0;
    for (int y = 0; y < frame.height; ++y) {
      for (int x = 0; x < frame.width; ++x) {
        const int sx = placement.offset.x + x * placement.scale + placement.scale / 2;
        const int sy = placement.offset.y + y * placement.scale + placement.scale / 2;
        const auto* row =
            static_cast<const uint8_t*>(s->pixels) + static_cast<ptrdiff_t>(sy) * s->pitch;
        Uint8 r = 0;
        Uint8 g = 0;
        Uint8 b = 0;
        SDL_GetRGB(reinterpret_cast<const uint32_t*>(row)[sx], s->format, &r, &g, &b);
        wrong += Rgb(r, g, b) == frame.At(x, y) ? 0 : 1;
      }
    }
    return wrong;
  }

  // Shows the frame with no text over it.
  bool Present(const Frame& frame) { return presenter->Present(OutputFrame{frame, {}}); }

  ScaledLabelText text{std::nullopt};
  SDL_Window* window = nullptr;
  std::unique_ptr<WindowPresenter> presenter;
};

TEST_P(DummyPresenter, EveryFrameOfASequenceIsShownExactlyAChangeTakenBackIncluded) {
  const Frame black = Black();
  struct Step {
    std::string what;
    std::function<void(Frame&)> change;  // applied to a black frame
  };
  const std::vector<Step> steps = {
      {"black", [](Frame&) {}},
      {"one pixel", [](Frame& f) { Paint(f, 5, 5, 1, 1, kWhite); }},
      {"that pixel taken back", [](Frame&) {}},
      {"a pixel in the last, partial tile", [](Frame& f) { Paint(f, 421, 216, 1, 1, kRed); }},
      {"a block across tiles", [](Frame& f) { Paint(f, 14, 30, 40, 19, kBlue); }},
      {"the block moved by one", [](Frame& f) { Paint(f, 15, 31, 40, 19, kBlue); }},
      {"two places at once",
       [](Frame& f) {
         Paint(f, 0, 0, 3, 3, kGrey);
         Paint(f, 300, 150, 20, 20, kLightBlue);
       }},
      {"every pixel", [](Frame& f) { Paint(f, 0, 0, f.width, f.height, kWhite); }},
      {"black again", [](Frame&) {}},
  };
  for (const Step& step : steps) {
    Frame frame = black;
    step.change(frame);
    Present(frame);
    ASSERT_EQ(WrongPixels(frame), 0) << step.what;
    // Presenting it again finds nothing left to send.
    EXPECT_FALSE(Present(frame)) << step.what;
  }
}

// As the platform hands frames in: each with the boxes it was composed again in, small ones
// painted as they are, large ones compared first, boxes past the edge or unchanged included.
TEST_P(DummyPresenter, FramesHandedInWithTheirComposedBoxesAreShownExactly) {
  struct Step {
    std::string what;
    Rect box;                            // where the frame was composed again
    std::function<void(Frame&)> change;  // to the frame before, inside box
  };
  const std::vector<Step> steps = {
      {"a small box", {10, 10, 8, 8}, [](Frame& f) { Paint(f, 12, 12, 3, 3, kWhite); }},
      {"the same box, black again",
       {10, 10, 8, 8},
       [](Frame& f) { Paint(f, 12, 12, 3, 3, kBlack); }},
      {"a box composed again with nothing changed", {40, 40, 30, 30}, [](Frame&) {}},
      {"a box past the corner",
       {410, 200, 30, 30},
       [](Frame& f) { Paint(f, 415, 210, 7, 7, kRed); }},
      {"a large box with one change in it",
       {0, 0, kClientWidth, kClientHeight / 2},
       [](Frame& f) { Paint(f, 200, 50, 2, 2, kBlue); }},
      {"the whole client, a hover's recolouring",
       {0, 0, kClientWidth, kClientHeight},
       [](Frame& f) { Paint(f, 300, 150, 20, 20, kLightBlue); }},
  };
  Frame frame = Black();
  ASSERT_TRUE(Present(frame));
  for (const Step& step : steps) {
    step.change(frame);
    presenter->Present(OutputFrame{frame, {}}, std::span<const Rect>(&step.box, 1));
    EXPECT_EQ(WrongPixels(frame), 0) << step.what;
  }
}

TEST_P(DummyPresenter, AfterAResetTheWholeFrameIsSentAgain) {
  Frame frame = Black();
  Paint(frame, 100, 100, 10, 10, kWhite);
  ASSERT_TRUE(Present(frame));
  presenter->Reset();
  SDL_Surface* s = SDL_GetWindowSurface(window);
  SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 255, 0, 0));  // what a new surface may hold
  EXPECT_TRUE(Present(frame));
  EXPECT_EQ(WrongPixels(frame), 0);
}

INSTANTIATE_TEST_SUITE_P(Paths, DummyPresenter,
                         ::testing::Values(WindowPresenter::Path::kWindowSurface,
                                           WindowPresenter::Path::kRenderer),
                         [](const ::testing::TestParamInfo<WindowPresenter::Path>& param) {
                           return param.param == WindowPresenter::Path::kRenderer
                                      ? std::string("Renderer")
                                      : std::string("WindowSurface");
                         });

}  // namespace
}  // namespace sorvane
