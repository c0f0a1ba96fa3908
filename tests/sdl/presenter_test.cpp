// The window presenter on SDL's dummy video driver, painted as the shell paints: what the shell
// keeps as shown stays in step with the window, so every later frame reaches the screen.
#include "platform/sdl/presenter.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "tests/harness/screen_checks.h"

namespace sorvane {
namespace {

constexpr int kScale = 2;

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

  // One pixel of the window surface.
  Color ScreenPixel(int x, int y) const {
    SDL_Surface* s = SDL_GetWindowSurface(window);
    const auto* row = static_cast<const uint8_t*>(s->pixels) + static_cast<ptrdiff_t>(y) * s->pitch;
    Uint8 r = 0;
    Uint8 g = 0;
    Uint8 b = 0;
    SDL_GetRGB(reinterpret_cast<const uint32_t*>(row)[x], s->format, &r, &g, &b);
    return Rgb(r, g, b);
  }

  testing::ScreenUnderTest Under() {
    return {*presenter, [this](const Frame& frame) {
              return testing::WrongScreenPixels(frame, presenter->CurrentPlacement(),
                                                [this](int x, int y) { return ScreenPixel(x, y); });
            }};
  }

  ScaledLabelText text{std::nullopt};
  SDL_Window* window = nullptr;
  std::unique_ptr<WindowPresenter> presenter;
};

TEST_P(DummyPresenter, EveryFrameOfASequenceIsShownExactlyAChangeTakenBackIncluded) {
  testing::ExpectEveryFrameOfASequenceShownExactly(Under());
}

TEST_P(DummyPresenter, FramesHandedInWithTheirComposedBoxesAreShownExactly) {
  testing::ExpectFramesWithTheirComposedBoxesShownExactly(Under());
}

TEST_P(DummyPresenter, RandomFramesHandedInWithTheirBoxesAreShownExactly) {
  testing::ExpectRandomFramesWithTheirBoxesShownExactly(Under(), 1);
}

TEST_P(DummyPresenter, AfterAResetTheWholeFrameIsSentAgain) {
  testing::ExpectTheWholeFrameAfterAReset(
      Under(), [this] { presenter->Reset(); },
      [this] {
        SDL_Surface* s = SDL_GetWindowSurface(window);
        SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 255, 0, 0));  // what a new surface may hold
      });
}

// A window larger than twice the frame shows it centred on black, whatever the surface held.
TEST_P(DummyPresenter, AroundTheFrameTheLetterboxBorderIsBlackAfterAReset) {
  SDL_SetWindowSize(window, kClientWidth * kScale + 41, kClientHeight * kScale + 27);
  presenter->Reset();
  ASSERT_GT(presenter->CurrentPlacement().offset.x, 0);
  ASSERT_GT(presenter->CurrentPlacement().offset.y, 0);
  testing::ExpectTheWholeFrameAfterAReset(
      Under(), [this] { presenter->Reset(); },
      [this] {
        SDL_Surface* s = SDL_GetWindowSurface(window);
        SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 255, 0, 0));
      });
}

// An uncovered window whose new surface holds no frame yet cannot be shown from it.
TEST_P(DummyPresenter, AWindowUncoveredBeforeItsFirstPaintAsksForAWholeFrame) {
  ASSERT_TRUE(presenter->Ready());
  EXPECT_FALSE(presenter->Repaint());
  ShownPicture picture;
  ASSERT_TRUE(testing::PaintWholeFrame(picture, *presenter, testing::BlackFrame()));
  EXPECT_TRUE(presenter->Repaint());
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
