// The game's words in each language: one table, the Japanese as the game has always shown it
// byte for byte, the English beside it; and the hand warmer's tag, the one word drawn in pixels.
#pragma once

#include <array>
#include <span>
#include <string_view>

#include "game/game.h"
#include "toolkit/language.h"

namespace sorvane {

enum class TextId {
  kIntroFirstLine,
  kIntroSecondLine,
  kWallHintFirstLine,
  kWallHintSecondLine,
  kTemperaturePrefix,  // Label1(0), before the temperature and " C"
  kDistancePrefix,     // Label1(1), before the metres and the percentage
  kWallPrefix,         // Label1(2), before the wall's temperature and " C"
  kEscapedMark,        // after the title's high score of 6000
  kEscapeBanner,       // the ending's first line
  kSaveFailed,         // message boxes
  kLoadFailed,
};

// Where a text is shown, for the check that each fits there.
enum class TextPlace {
  kMessage,     // LMsg, one line of it
  kStatus,      // a Label1, as the start of its caption
  kMessageBox,  // a message box, which sizes itself
};

struct TextRow {
  TextId id;
  TextPlace place;
  std::string_view japanese;
  std::string_view english;
};

std::span<const TextRow> TextTable();

std::string_view Text(Language language, TextId id);
// In the language the game was started with: what every procedure shows.
inline std::string_view Text(const Game& g, TextId id) { return Text(g.options.language, id); }

// The hand warmer's image, '#' orange and '.' black, its frame a pixel wide all round; the
// inner pixels spell the word for it in the language.
using KairoGrid = std::array<std::string_view, 10>;
const KairoGrid& KairoTag(Language language);

}  // namespace sorvane
