// The browser's screen painted as the shell paints it, its rectangles put on the canvas by the
// page's own put (page.js under Node, on stand-ins of ImageData and the 2D context): after every
// frame the canvas holds the whole frame exactly.
#include "platform/web/canvas_screen.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tests/harness/screen_checks.h"

extern "C" {
// Hooks of tests/web/fake_page.js.
void sorvane_test_canvas_use_page(const char* path, int scale);
int sorvane_test_canvas_read(uint8_t* out, int length);
void sorvane_test_canvas_fill(int r, int g, int b);
}

namespace sorvane {
namespace {

class CanvasOnThePage : public ::testing::TestWithParam<int> {
 protected:
  // The canvas's bytes as the page holds them, read once per check.
  int WrongPixels(const Frame& frame) const {
    const Placement& at = screen.CurrentPlacement();
    std::vector<uint8_t> bytes(static_cast<size_t>(at.drawable.width) *
                               static_cast<size_t>(at.drawable.height) * 4);
    EXPECT_EQ(sorvane_test_canvas_read(bytes.data(), static_cast<int>(bytes.size())),
              static_cast<int>(bytes.size()));
    return testing::WrongScreenPixels(
        frame, at, [&bytes, &at](int x, int y) -> std::optional<Color> {
          const size_t i = ((static_cast<size_t>(y) * static_cast<size_t>(at.drawable.width)) +
                            static_cast<size_t>(x)) *
                           4;
          if (bytes[i + 3] != 0xFF) {
            return std::nullopt;  // the page shows through
          }
          return Rgb(bytes[i], bytes[i + 1], bytes[i + 2]);
        });
  }

  testing::ScreenUnderTest Under() {
    return {screen, [this](const Frame& frame) { return WrongPixels(frame); }};
  }

  // The page's script in the source tree, two folders up from this file (the build names
  // sources by their whole path), at the scale given.
  static void UsePage(int scale) {
    const std::string page =
        (std::filesystem::path(__FILE__).parent_path() / "../../platform/web/page.js").string();
    sorvane_test_canvas_use_page(page.c_str(), scale);
  }

  static CanvasScreen Made() {
    UsePage(GetParam());
    return {};
  }

  CanvasScreen screen = Made();
};

TEST_P(CanvasOnThePage, TheCanvasIsTheFrameAtThePagesScale) {
  EXPECT_EQ(screen.CurrentPlacement().scale, GetParam());
  EXPECT_EQ(screen.CurrentPlacement().drawable.width, kClientWidth * GetParam());
}

TEST_P(CanvasOnThePage, EveryFrameOfASequenceIsShownExactlyAChangeTakenBackIncluded) {
  testing::ExpectEveryFrameOfASequenceShownExactly(Under());
}

TEST_P(CanvasOnThePage, FramesHandedInWithTheirComposedBoxesAreShownExactly) {
  testing::ExpectFramesWithTheirComposedBoxesShownExactly(Under());
}

TEST_P(CanvasOnThePage, RandomFramesHandedInWithTheirBoxesAreShownExactly) {
  testing::ExpectRandomFramesWithTheirBoxesShownExactly(Under(), 1);
}

TEST_P(CanvasOnThePage, AfterAResizeTheWholeFrameIsPutAgain) {
  testing::ExpectTheWholeFrameAfterAReset(
      Under(), [this] { screen.Rescale(); }, [] { sorvane_test_canvas_fill(255, 0, 0); });
}

TEST_P(CanvasOnThePage, AfterAResizeToAnotherScaleTheWholeFrameIsPutAgain) {
  testing::ExpectTheWholeFrameAfterAReset(
      Under(),
      [this] {
        UsePage(GetParam() + 1);
        screen.Rescale();
      },
      [] { sorvane_test_canvas_fill(255, 0, 0); });
}

INSTANTIATE_TEST_SUITE_P(Scales, CanvasOnThePage, ::testing::Values(1, 3),
                         [](const ::testing::TestParamInfo<int>& scale) {
                           return "Scale" + std::to_string(scale.param);
                         });

}  // namespace
}  // namespace sorvane
