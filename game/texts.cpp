// The table of the game's texts and the hand warmer's tags.
#include "game/texts.h"

#include <algorithm>

namespace sorvane {
namespace {

// Text finds a row by its id, so the order here is free, but each id needs a row of its own.
// UpdateStatusLabels and FormLoad join these strings directly to numbers, so the spaces at their
// ends are part of the layout: "Temp : " plus "36.5" gives "Temp : 36.5".
constexpr std::array<TextRow, 11> kTexts = {{
    {TextId::kIntroFirstLine, TextPlace::kMessage, "ある人が氷の洞窟に迷い込んでしまった。",
     "Someone has strayed into a cave of ice."},
    {TextId::kIntroSecondLine, TextPlace::kMessage, "カイロで体温を保持しながら、脱出せよ!!",
     "Keep warm with hand warmers and get out!!"},
    {TextId::kWallHintFirstLine, TextPlace::kMessage, "氷の壁は、体当たりし、体温を使って",
     "Ram the ice wall and use your body heat"},
    {TextId::kWallHintSecondLine, TextPlace::kMessage, "少しずつ温度を上げて溶かせ!!",
     "to warm it bit by bit until it melts!!"},
    {TextId::kTemperaturePrefix, TextPlace::kStatus, "体温 : ", "Temp : "},
    {TextId::kDistancePrefix, TextPlace::kStatus, "距離 : ", "Dist : "},
    {TextId::kWallPrefix, TextPlace::kStatus, "氷の壁 : ", "Wall : "},
    {TextId::kEscapedMark, TextPlace::kMessage, " ( 脱出成功 )", " ( Escaped )"},
    {TextId::kEscapeBanner, TextPlace::kMessage, "[ 脱出成功 !! ]", "[ You escaped !! ]"},
    {TextId::kSaveFailed, TextPlace::kMessageBox, "ﾊｲｽｺｱの保存に失敗しました。",
     "The high score could not be saved."},
    {TextId::kLoadFailed, TextPlace::kMessageBox, "ﾊｲｽｺｱの読みとりに失敗しました。",
     "The high score could not be read."},
}};

// カイロ (hand warmer).
constexpr KairoGrid kKairoJapanese = {
    "################", "#..............#", "#..............#", "#..#.....#.###.#",
    "#.####.##..#.#.#", "#..#.#..#..#.#.#", "#..#.#..#..###.#", "#..............#",
    "#..............#", "################",
};

// HOT, in letters as tall as the Japanese.
constexpr KairoGrid kKairoEnglish = {
    "################", "#..............#", "#..............#", "#..#.#.###.###.#",
    "#..###.#.#..#..#", "#..#.#.#.#..#..#", "#..#.#.###..#..#", "#..............#",
    "#..............#", "################",
};

}  // namespace

// The span points into the constant table itself, so it stays valid for the whole program and
// copies nothing.
std::span<const TextRow> TextTable() { return kTexts; }

// The returned view refers to a string literal, so callers may keep it.
std::string_view Text(Language language, TextId id) {
  const auto* row =
      std::find_if(kTexts.begin(), kTexts.end(), [id](const TextRow& r) { return r.id == id; });
  // An id without a row compiles all the same and yields an empty text here.
  if (row == kTexts.end()) {
    return {};
  }
  // Any language other than English gets the Japanese text.
  return language == Language::kEnglish ? row->english : row->japanese;
}

// Both grids have '#' at the top left, the pixel FormLoad reads back as KairoKeyColor after
// painting.
const KairoGrid& KairoTag(Language language) {
  return language == Language::kEnglish ? kKairoEnglish : kKairoJapanese;
}

}  // namespace sorvane
