// The labels' text through GDI: ink in the coverage rows, the size following the scale, the
// cache handing back the same line, and Japanese text drawn when a Japanese font is installed.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/win32/gdi_text_renderer.h"

namespace sorvane {
namespace {

int Ink(const TextLine& line) {
  return static_cast<int>(
      std::count_if(line.coverage.begin(), line.coverage.end(), [](uint8_t c) { return c > 128; }));
}

TEST(GdiText, LinesHaveInkAndGrowWithTheScale) {
  ScaledGdiText text;
  const TextLine one = text.AtScale(1).RenderLine("Start");
  ASSERT_GT(one.width, 0);
  EXPECT_EQ(one.coverage.size(), static_cast<size_t>(one.width) * static_cast<size_t>(one.height));
  EXPECT_GT(Ink(one), 10);
  EXPECT_GE(text.AtScale(1).LineHeight(), 12);
  const TextLine three = text.AtScale(3).RenderLine("Start");
  EXPECT_GE(three.width, 3 * one.width - 6);
  EXPECT_LE(three.width, 3 * one.width + 6);
  EXPECT_GE(text.AtScale(3).LineHeight(), 36);
  EXPECT_GT(Ink(three), 5 * Ink(one));
}

TEST(GdiText, TheCacheAndTheEmptyLine) {
  GdiTextRenderer text;
  const TextLine& first = text.RenderLine("HighScore : 0");
  const TextLine& again = text.RenderLine("HighScore : 0");
  EXPECT_EQ(&first, &again);
  EXPECT_EQ(text.RenderLine("").width, 0);
}

TEST(GdiText, JapaneseTextIsDrawnWithAJapaneseFont) {
  if (!JapaneseFontInstalled()) {
    GTEST_SKIP() << "no Japanese font on this system: the program says so in a message box";
  }
  GdiTextRenderer text;
  // Full-width text is about twice as wide as the same count of Latin letters, and inked.
  const TextLine japanese = text.RenderLine("保存に失敗");
  const TextLine latin = text.RenderLine("abcde");
  EXPECT_GT(Ink(japanese), Ink(latin));
  EXPECT_GE(japanese.width, latin.width * 3 / 2);
}

}  // namespace
}  // namespace sorvane
