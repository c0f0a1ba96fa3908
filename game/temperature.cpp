// Body temperature: the tick of every 50th frame, the status labels, colour bands and the text.
#include "game/temperature.h"

#include <array>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>

#include "game/explode.h"
#include "game/freeze.h"
#include "game/ice_wall.h"
#include "game/texts.h"

namespace sorvane {
namespace {

constexpr double kTickDrop = 0.35;
constexpr double kFreezeBelow = 30.0;
constexpr double kExplodeAbove = 45.0;
constexpr int kSignificantDigits = 15;

struct TempBand {
  double from;  // lowest temperature of the band
  Color colour;
};

// Tested from the top; everything below the last border is blue.
constexpr std::array<TempBand, 5> kBands = {{
    {42.0, Rgb(255, 0, 0)},
    {38.0, Rgb(255, 128, 0)},
    {35.0, Rgb(255, 255, 128)},
    {34.0, Rgb(255, 255, 255)},
    {32.0, Rgb(128, 128, 255)},
}};

void DropTrailingZeros(std::string& text) {
  if (text.find('.') == std::string::npos) {
    return;
  }
  while (text.back() == '0') {
    text.pop_back();
  }
  if (text.back() == '.') {
    text.pop_back();
  }
}

// Text of t as printf writes it in the C locale. Both builds format through here, because the
// WebAssembly build's C++ library has no floating-point std::to_chars and the labels must read
// the same everywhere.
std::string PrintfText(const char* format, int precision, double t) {
  const int length = std::snprintf(nullptr, 0, format, precision, t);
  std::string text(static_cast<size_t>(length > 0 ? length : 0), '\0');
  std::snprintf(text.data(), text.size() + 1, format, precision, t);
  const std::string_view point = std::localeconv()->decimal_point;
  if (point != ".") {
    if (const size_t at = text.find(point); at != std::string::npos) {
      text.replace(at, point.size(), ".");
    }
  }
  return text;
}

// General decimal text with at most 15 significant digits, never with an exponent.
std::string GeneralText(double t) {
  std::string text = PrintfText("%.*g", kSignificantDigits, t);
  if (text.find('e') == std::string::npos) {
    return text;
  }
  // Only values far outside play get here: write the same digits positionally instead.
  const int exponent = static_cast<int>(std::floor(std::log10(std::fabs(t))));
  const int decimals = exponent < kSignificantDigits - 1 ? kSignificantDigits - 1 - exponent : 0;
  text = PrintfText("%.*f", decimals, t);
  DropTrailingZeros(text);
  return text;
}

}  // namespace

Color TempColor(const Game& g) {
  const double t = g.state.BodyTemp;
  for (const TempBand& band : kBands) {
    if (t >= band.from) {
      return band.colour;
    }
  }
  return kBlue;
}

std::string FormatTemp(double t) {
  // Cut, never rounded: 36.15 reads 36.1 and 35.449999999999996 (35.45) reads 35.4.
  const std::string text = GeneralText(t);
  if (text.find('.') != std::string::npos) {
    return text.substr(0, 4);
  }
  return text.substr(0, 2) + ".0";
}

void UpdateStatusLabels(Game& g) {
  const GameState& s = g.state;
  Label& temperature = g.form.Label1(0);
  temperature.foreColor = TempColor(g);
  temperature.caption =
      std::string(Text(g, TextId::kTemperaturePrefix)) + FormatTemp(s.BodyTemp) + " C";
  g.form.Label1(1).caption = std::string(Text(g, TextId::kDistancePrefix)) +
                             std::to_string(s.Distance) + "m " + std::to_string(s.Distance / 60) +
                             "%";
}

bool TemperatureTick(Game& g) {
  GameState& s = g.state;
  s.BodyTemp -= kTickDrop;
  // The label shows the tick's own drop; the wall's share comes after it.
  UpdateStatusLabels(g);
  if (s.WallContact == kTrue) {
    MeltWall(g);
  }
  s.WallContact = kFalse;
  if (s.BodyTemp < kFreezeBelow) {
    Freeze(g);
    return false;
  }
  if (s.BodyTemp > kExplodeAbove) {
    Explode(g);
    return true;
  }
  return false;
}

}  // namespace sorvane
