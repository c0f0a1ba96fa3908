// The game's texts by language: an English game shows English everywhere a Japanese one shows
// Japanese (title, intro, labels, wall hint, deaths, ending, message boxes, the hand warmer's
// tag); a Japanese game keeps its texts and its pixels.
#include "game/texts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "game/escape_ending.h"
#include "game/events.h"
#include "game/freeze.h"
#include "game/high_score.h"
#include "game/ice_wall.h"
#include "game/run.h"
#include "game/temperature.h"
#include "tests/harness/headless_platform.h"

namespace sorvane {
namespace {

using testing::HeadlessGame;

// Every caption the labels showed at an event processing, and every message box.
struct SeenTexts {
  std::set<std::string> captions;

  void Watch(HeadlessGame& h) {
    h.platform.onPump = [this, &h] {
      const Form1& f = h.game.form;
      if (f.LMsg.visible) {
        captions.insert(f.LMsg.caption);
      }
      for (const Label& label : f.Label1) {
        captions.insert(label.caption);
      }
    };
  }
  bool Has(const std::string& caption) const { return captions.contains(caption); }
};

bool HasNonAscii(const std::string& text) {
  return std::any_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

// A game in language that plays through every text: the title after an escape, a run's intro
// and labels, the wall hint and melting, a freeze, and the ending.
SeenTexts PlayThrough(Language language) {
  HeadlessGame first;
  first.Load();
  SaveHighScore(first.game, "6000");

  SeenTexts seen;
  HeadlessGame h;
  h.game.options.language = language;
  h.platform.dataDir = first.platform.dataDir;
  h.Load();
  seen.captions.insert(h.game.form.LMsg.caption);
  seen.Watch(h);

  Game& g = h.game;
  GameState& s = g.state;
  PrepareRun(g, 0);
  s.BodyTemp = -9.95;
  s.Distance = 5999;
  UpdateStatusLabels(g);
  DoEvents(g);
  s.Distance = 5974;
  s.HintShown = kFalse;
  ShowWallHint(g);
  s.WallTemp = -10.0;
  MeltWall(g);
  DoEvents(g);
  Freeze(g);
  DoEvents(g);
  EscapeEnding(g);
  DoEvents(g);
  return seen;
}

TEST(Texts, AnEnglishGameShowsEveryTextInEnglish) {
  const SeenTexts seen = PlayThrough(Language::kEnglish);
  for (const std::string& expected : {
           std::string("Sorvane 1.05\r\n\r\nHighScore : 6000 ( Escaped )"),
           std::string("Someone has strayed into a cave of ice.\r\n"
                       "Keep warm with hand warmers and get out!!"),
           std::string("Temp : -9.9 C"),
           std::string("Dist : 5999m 99%"),
           std::string("Ram the ice wall and use your body heat\r\n"
                       "to warm it bit by bit until it melts!!"),
           std::string("Wall : -9.8 C"),
           std::string("Temp : -10.0 C"),
           std::string("Dist : 6000m 100%"),
           std::string("[ You escaped !! ]\r\nScore : 6000\r\n*** Thank You For Playing !! ***"),
       }) {
    EXPECT_TRUE(seen.Has(expected)) << expected;
  }
  for (const std::string& caption : seen.captions) {
    EXPECT_FALSE(HasNonAscii(caption)) << "not English: " << caption;
  }
}

TEST(Texts, AJapaneseGameKeepsItsTexts) {
  const SeenTexts seen = PlayThrough(Language::kJapanese);
  for (const std::string& expected : {
           std::string("Sorvane 1.05\r\n\r\nHighScore : 6000 ( 脱出成功 )"),
           std::string("ある人が氷の洞窟に迷い込んでしまった。\r\n"
                       "カイロで体温を保持しながら、脱出せよ!!"),
           std::string("体温 : -9.9 C"),
           std::string("距離 : 5999m 99%"),
           std::string("氷の壁は、体当たりし、体温を使って\r\n少しずつ温度を上げて溶かせ!!"),
           std::string("氷の壁 : -9.8 C"),
           std::string("体温 : -10.0 C"),
           std::string("距離 : 6000m 100%"),
           std::string("[ 脱出成功 !! ]\r\nScore : 6000\r\n*** Thank You For Playing !! ***"),
       }) {
    EXPECT_TRUE(seen.Has(expected)) << expected;
  }
}

TEST(Texts, MessageBoxesSpeakTheGamesLanguage) {
  for (const Language language : {Language::kJapanese, Language::kEnglish}) {
    HeadlessGame h;
    h.game.options.language = language;
    // A folder in the score file's place: neither the save nor the read can succeed.
    std::filesystem::create_directory(h.platform.dataDir / "sorvane.ini");
    h.Load();
    const auto& boxes = h.platform.MessageBoxes();
    ASSERT_EQ(boxes.size(), 2U);
    if (language == Language::kEnglish) {
      EXPECT_EQ(boxes[0].first, "The high score could not be saved.");
      EXPECT_EQ(boxes[1].first, "The high score could not be read.");
    } else {
      EXPECT_EQ(boxes[0].first, "ﾊｲｽｺｱの保存に失敗しました。");
      EXPECT_EQ(boxes[1].first, "ﾊｲｽｺｱの読みとりに失敗しました。");
    }
  }
}

TEST(Texts, TheHandWarmersTagIsTheDesignsInJapaneseAndReadsHotInEnglish) {
  const Form1 design;
  for (const Language language : {Language::kJapanese, Language::kEnglish}) {
    HeadlessGame h;
    h.game.options.language = language;
    h.Load();
    const Surface& kairo = h.game.form.PKairo.surface;
    const KairoGrid& grid = KairoTag(language);
    int differences = 0;
    for (int y = 0; y < 10; ++y) {
      for (int x = 0; x < 16; ++x) {
        const bool ink = grid[static_cast<size_t>(y)][static_cast<size_t>(x)] == '#';
        EXPECT_EQ(kairo.GetPixel(x, y), ink ? Rgb(255, 128, 64) : kBlack) << x << "," << y;
        differences += kairo.GetPixel(x, y) != design.PKairo.surface.GetPixel(x, y) ? 1 : 0;
      }
    }
    // The frame, whose corner is the key colour the probe looks for, is the same in both.
    EXPECT_EQ(h.game.state.KairoKeyColor, Rgb(255, 128, 64));
    if (language == Language::kJapanese) {
      EXPECT_EQ(differences, 0);
    } else {
      EXPECT_GT(differences, 0);
    }
  }
}

TEST(Texts, EveryTextHasBothLanguagesAndOnlyTheJapaneseIsNotAscii) {
  std::set<TextId> ids;
  for (const TextRow& row : TextTable()) {
    EXPECT_TRUE(ids.insert(row.id).second) << "a text twice: " << row.english;
    EXPECT_FALSE(row.english.empty());
    EXPECT_TRUE(HasNonAscii(std::string(row.japanese))) << row.english;
    EXPECT_FALSE(HasNonAscii(std::string(row.english))) << row.english;
    EXPECT_EQ(Text(Language::kEnglish, row.id), row.english);
    EXPECT_EQ(Text(Language::kJapanese, row.id), row.japanese);
  }
}

}  // namespace
}  // namespace sorvane
