// The pause sign: drawn into a copy of the composed frame, inside its box, with the word on it.
#include "platform/common/pause_overlay.h"

#include <gtest/gtest.h>

#include "platform/linux/font_lookup.h"
#include "platform/sdl/ttf_text_renderer.h"

namespace sorvane {
namespace {

bool Inside(const Rect& r, int x, int y) {
  return x >= r.x && y >= r.y && x < r.x + r.width && y < r.y + r.height;
}

TEST(PauseOverlay, ABoxCentredOnThePlayfield) {
  const Rect box = PauseOverlayBox();
  // Picture1 spans (8, 8) to (308, 193); the box's centre is the playfield's, within a pixel.
  EXPECT_NEAR(box.x + box.width / 2.0, 8 + 150, 1.0);
  EXPECT_NEAR(box.y + box.height / 2.0, 8 + 92.5, 1.0);
  EXPECT_GE(box.x, 8);
  EXPECT_LE(box.x + box.width, 308);
}

TEST(PauseOverlay, PaintsOnlyItsBoxWithAWhiteRimAndTheWord) {
  Frame frame;
  for (Color& c : frame.pixels) {
    c = 0xFF0000FFU;  // red everywhere, so every painted pixel shows
  }
  TtfTextRenderer text(FindJapaneseFont(nullptr).font);
  ASSERT_TRUE(text.HasFont()) << text.Error();
  DrawPauseOverlay(frame, text);
  const Rect box = PauseOverlayBox();
  int ink = 0;
  for (int y = 0; y < frame.height; ++y) {
    for (int x = 0; x < frame.width; ++x) {
      const Color c = frame.At(x, y);
      if (!Inside(box, x, y)) {
        ASSERT_EQ(c, kRed) << x << "," << y;
        continue;
      }
      const bool rim =
          x == box.x || y == box.y || x == box.x + box.width - 1 || y == box.y + box.height - 1;
      if (rim) {
        ASSERT_EQ(c, kWhite) << x << "," << y;
      } else {
        // Inside: black, or grey-to-white ink of the word.
        ASSERT_EQ(c & 0xFFU, (c >> 8) & 0xFFU) << x << "," << y;
        ASSERT_EQ(c & 0xFFU, (c >> 16) & 0xFFU) << x << "," << y;
        ink += (c & 0xFFU) > 128 ? 1 : 0;
      }
    }
  }
  EXPECT_GT(ink, 30) << "the word is missing";
}

// Fontconfig keeps its configuration until told; LeakSanitizer would count it.
class FontconfigRelease : public ::testing::Environment {
 public:
  void TearDown() override { FcFini(); }
};
const auto* const kRelease = ::testing::AddGlobalTestEnvironment(new FontconfigRelease);

}  // namespace
}  // namespace sorvane
