// The labels' font: found through fontconfig or reported clearly, rendered once per line.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "platform/linux/font_lookup.h"
#include "platform/sdl/ttf_text_renderer.h"

namespace sorvane {
namespace {

// Looks up a Japanese font through fontconfig and renders lines with it, checking both the result
// and the error text. A lookup yields either a font, which is handed to the renderer, or a message
// naming the package to install. Tests that need real glyphs skip when there is no font; those for
// an empty configuration and a fontless renderer run everywhere. Cache behaviour is observed
// through the renderer's rasterisation count.
int Ink(const TextLine& line) {
  return static_cast<int>(
      std::count_if(line.coverage.begin(), line.coverage.end(), [](uint8_t a) { return a > 0; }));
}

TEST(FontLookup, FindsAJapaneseFontThatRendersOrSaysWhichPackageToInstall) {
  const FontLookup lookup = FindJapaneseFont(nullptr);
  if (!lookup.font) {
    EXPECT_NE(lookup.error.find("fonts-ipafont-gothic"), std::string::npos) << lookup.error;
    GTEST_SKIP() << "no Japanese font installed: " << lookup.error;
  }
  // Font and error exclude each other: a successful lookup leaves no message behind.
  EXPECT_TRUE(lookup.error.empty());
  EXPECT_TRUE(std::filesystem::exists(lookup.font->file)) << lookup.font->file;
  TtfTextRenderer text(lookup.font);
  ASSERT_TRUE(text.HasFont()) << text.Error();
  const TextLine& kana = text.RenderLine("カイロで体温を保持しながら、脱出せよ!!");
  EXPECT_GT(kana.width, 100);
  EXPECT_GE(kana.height, 11);
  // One coverage value per pixel with no row padding, so a 300 by 12 line would hold 3600.
  EXPECT_EQ(kana.coverage.size(), static_cast<size_t>(kana.width * kana.height));
  EXPECT_GT(Ink(kana), 200);
  // Anti-aliased: partial coverage exists beside full ink.
  EXPECT_TRUE(std::any_of(kana.coverage.begin(), kana.coverage.end(),
                          [](uint8_t a) { return a > 0 && a < 255; }));
}

TEST(FontLookup, PrefersIpaPGothicWhenInstalled) {
  const FontLookup lookup = FindJapaneseFont(nullptr);
  // The null check comes first because the file name can only be read from a font that was found.
  if (!lookup.font || lookup.font->file.filename() != "ipagp.ttf") {
    GTEST_SKIP() << "fonts-ipafont-gothic is not installed here";
  }
  EXPECT_EQ(lookup.font->faceIndex, 0);
}

TEST(FontLookup, AConfigurationWithoutFontsGivesTheClearError) {
  FcConfig* empty = FcConfigCreate();
  ASSERT_NE(empty, nullptr);
  const FontLookup lookup = FindJapaneseFont(empty);
  // Destroyed before the checks, which read only the returned lookup, so a failing one cannot leak
  // it.
  FcConfigDestroy(empty);
  EXPECT_FALSE(lookup.font.has_value());
  EXPECT_NE(lookup.error.find("fonts-ipafont-gothic"), std::string::npos) << lookup.error;
  EXPECT_EQ(lookup.error.find('\n'), std::string::npos);
}

TEST(TextRenderer, WithoutAFontEveryLineIsBlank) {
  TtfTextRenderer text(std::nullopt);
  EXPECT_FALSE(text.HasFont());
  EXPECT_EQ(text.RenderLine("Start").width, 0);
  // Line height stays usable without a font, although every line has zero width.
  EXPECT_EQ(text.LineHeight(), 12);

  // A font choice whose file cannot be opened behaves like no font, but the error names the path.
  TtfTextRenderer missing(FontChoice{"/nonexistent/font.ttf", 0, "none"});
  EXPECT_FALSE(missing.HasFont());
  EXPECT_NE(missing.Error().find("/nonexistent/font.ttf"), std::string::npos);
  EXPECT_EQ(missing.RenderLine("Start").width, 0);
}

class CachedText : public ::testing::Test {
 protected:
  void SetUp() override {
    lookup = FindJapaneseFont(nullptr);
    if (!lookup.font) {
      // Skipping in SetUp keeps the test body from running, so the tests below can assume a font.
      GTEST_SKIP() << lookup.error;
    }
  }
  FontLookup lookup;
};

TEST_F(CachedText, EachDistinctLineIsRasterisedOnce) {
  TtfTextRenderer text(lookup.font);
  const int width = text.RenderLine("Start").width;
  for (int i = 0; i < 50; ++i) {
    EXPECT_EQ(text.RenderLine("Start").width, width);
    text.RenderLine("Continue");
  }
  // 101 calls with two distinct texts: one rasterisation each.
  EXPECT_EQ(text.Rasterisations(), 2);
  EXPECT_EQ(text.RenderLine("").width, 0);  // an empty line draws nothing and is not cached
  EXPECT_EQ(text.Rasterisations(), 2);
}

TEST_F(CachedText, TheCacheIsBoundedAndDropsTheLeastRecentlyUsedLine) {
  TtfTextRenderer text(lookup.font, 3);
  text.RenderLine("a");
  text.RenderLine("b");
  text.RenderLine("c");
  text.RenderLine("a");  // now b is the oldest
  text.RenderLine("d");  // evicts b
  EXPECT_EQ(text.Rasterisations(), 4);
  text.RenderLine("a");
  text.RenderLine("c");
  text.RenderLine("d");
  // a, c and d are the three lines held, so asking for them again adds nothing to the four.
  EXPECT_EQ(text.Rasterisations(), 4);
  text.RenderLine("b");
  EXPECT_EQ(text.Rasterisations(), 5);
}

// Fontconfig keeps its configuration until the end; released so the leak checker sees no loss.
class FontconfigRelease : public ::testing::Environment {
 public:
  void TearDown() override { FcFini(); }
};
// Initialised before main, so registration precedes the test run; googletest owns and deletes the
// environment.
const auto* const kRelease = ::testing::AddGlobalTestEnvironment(new FontconfigRelease);

}  // namespace
}  // namespace sorvane
