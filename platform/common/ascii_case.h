// Words of settings and key names matched without regard to case: ASCII only, since every such
// word is ASCII and the player's locale must not change what a file means.
#pragma once

#include <algorithm>
#include <string_view>

namespace sorvane {

constexpr char AsciiLower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Whether a and b are the same word, ASCII letters of either case counting alike.
constexpr bool SameWordAnyCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return AsciiLower(x) == AsciiLower(y);
         });
}

}  // namespace sorvane
