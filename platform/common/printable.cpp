// Printable: a small UTF-8 reader that keeps whole printable characters and writes out the rest
// byte by byte, so no escape sequence, line break or stray 8-bit control reaches a terminal.
#include "platform/common/printable.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace sorvane {
namespace {

// The length of the valid UTF-8 character at the start of text, and its code point; 0 when the
// bytes there are not one.
size_t CharacterAt(std::string_view text, uint32_t& codePoint) {
  const auto byte = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
  const uint8_t lead = byte(0);
  size_t length = 0;
  uint32_t lowest = 0;
  if (lead < 0x80) {
    codePoint = lead;
    return 1;
  }
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    codePoint = lead & 0x1FU;
    lowest = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    codePoint = lead & 0x0FU;
    lowest = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    codePoint = lead & 0x07U;
    lowest = 0x10000;
  } else {
    return 0;
  }
  if (text.size() < length) {
    return 0;
  }
  for (size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0U) != 0x80U) {
      return 0;
    }
    codePoint = (codePoint << 6U) | (byte(i) & 0x3FU);
  }
  const bool surrogate = codePoint >= 0xD800 && codePoint <= 0xDFFF;
  return codePoint < lowest || codePoint > 0x10FFFF || surrogate ? 0 : length;
}

bool IsControl(uint32_t codePoint) {
  return codePoint < 0x20 || (codePoint >= 0x7F && codePoint <= 0x9F);
}

}  // namespace

std::string Printable(std::string_view text) {
  constexpr char kHex[] = "0123456789ABCDEF";
  std::string shown;
  shown.reserve(text.size());
  while (!text.empty()) {
    uint32_t codePoint = 0;
    size_t length = CharacterAt(text, codePoint);
    if (length > 0 && !IsControl(codePoint)) {
      shown.append(text.substr(0, length));
    } else {
      length = length > 0 ? length : 1;
      for (size_t i = 0; i < length; ++i) {
        const auto value = static_cast<uint8_t>(text[i]);
        shown += "\\x";
        shown += kHex[value >> 4U];
        shown += kHex[value & 0x0FU];
      }
    }
    text.remove_prefix(length);
  }
  return shown;
}

std::string OneLine(std::string text) {
  std::replace_if(
      text.begin(), text.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
  return text;
}

}  // namespace sorvane
