// Every English text fits the box of the label that shows it (or, where the Japanese is wider
// than its box, takes no more room than the Japanese), measured in the labels' own font at the
// size they are drawn at.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "game/texts.h"
#include "platform/linux/font_lookup.h"
#include "platform/sdl/ttf_text_renderer.h"
#include "toolkit/form1.h"

namespace sorvane {
namespace {

// The widest line each text is shown in: a status label's prefix with the widest value after
// it, the escaped mark after the title's high score, a message line as it is.
std::string WidestLine(const TextRow& row, std::string_view text) {
  switch (row.id) {
    case TextId::kTemperaturePrefix:
    case TextId::kWallPrefix:
      return std::string(text) + "-10.0 C";
    case TextId::kDistancePrefix:
      return std::string(text) + "6000m 100%";
    case TextId::kEscapedMark:
      return "HighScore : 6000" + std::string(text);
    default:
      return std::string(text);
  }
}

TEST(TextFit, EveryEnglishTextFitsItsLabel) {
  const FontLookup lookup = FindJapaneseFont(nullptr);
  if (!lookup.font) {
    GTEST_SKIP() << "no Japanese font installed: " << lookup.error;
  }
  TtfTextRenderer text(lookup.font);
  ASSERT_TRUE(text.HasFont()) << text.Error();
  const Form1 form;
  int measured = 0;
  for (const TextRow& row : TextTable()) {
    if (row.place == TextPlace::kMessageBox) {
      continue;  // a message box sizes itself to its text
    }
    const Label& box = row.place == TextPlace::kMessage ? form.LMsg : form.Label1(0);
    const std::string english = WidestLine(row, row.english);
    const int englishWidth = text.RenderLine(english).width;
    const int japaneseWidth = text.RenderLine(WidestLine(row, row.japanese)).width;
    ASSERT_GT(englishWidth, 0) << english;
    // The distance label's widest Japanese caption is itself wider than its box and clipped at
    // its right edge; there the English may take as much room as the Japanese, no more.
    EXPECT_LE(englishWidth, std::max(box.width, japaneseWidth))
        << '"' << english << "\" is " << englishWidth << " pixels wide, its label " << box.width
        << ", the Japanese " << japaneseWidth;
    EXPECT_LE(text.LineHeight(), box.height) << english;
    ++measured;
  }
  EXPECT_EQ(measured, 9);
}

// Fontconfig keeps its configuration until the end; released so the leak checker sees no loss.
class FontconfigRelease : public ::testing::Environment {
 public:
  void TearDown() override { FcFini(); }
};
const auto* const kRelease = ::testing::AddGlobalTestEnvironment(new FontconfigRelease);

}  // namespace
}  // namespace sorvane
