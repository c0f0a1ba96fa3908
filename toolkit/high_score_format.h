// The bytes of "sorvane.ini" without any file access: the header line and the scrambled score.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace sorvane {

// A valid file is under 100 bytes; the reader looks at no more than this, so that a huge or
// binary file in the score's place costs nothing.
constexpr size_t kHighScoreReadLimit = 512;

// The whole file for a score text of decimal digits, wrapped in the two noise numbers.
std::string EncodeHighScore(const std::string& text, int16_t noise1, int16_t noise2);

// The score held by the first bytes of a file (at most kHighScoreReadLimit of them); wholeFile
// tells whether they are all of it. Empty when they do not make a valid score file.
std::optional<int16_t> DecodeHighScore(std::string_view bytes, bool wholeFile);

}  // namespace sorvane
