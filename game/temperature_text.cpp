// The temperature's text: printf's general form in the C locale, cut to one decimal.
#include "game/temperature_text.h"

#include <clocale>
#include <cmath>
#include <cstdio>
#include <string_view>

namespace sorvane {
namespace {

constexpr int kSignificantDigits = 15;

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
      text.replace(at, point.size(), 1, '.');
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

std::string FormatTemp(double t) {
  // Cut, never rounded: 36.15 reads 36.1 and 35.449999999999996 (35.45) reads 35.4.
  const std::string text = GeneralText(t);
  if (text.find('.') != std::string::npos) {
    return text.substr(0, 4);
  }
  return text.substr(0, 2) + ".0";
}

}  // namespace sorvane
