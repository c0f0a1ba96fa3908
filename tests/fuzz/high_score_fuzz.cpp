// Fuzzes the high-score file's decoding against a reference reading of the format, and checks
// that every file the save writes reads back as its score, whatever bytes follow it.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/fuzz/fuzz_check.h"
#include "toolkit/high_score_format.h"

namespace sorvane::fuzz {
namespace {

// "[HighScore] /*この内容は変更しないで下さい。" in code page 932, byte by byte.
const std::string& HeaderBytes() {
  static const std::string header = [] {
    const unsigned char bytes[] = {
        0x5b, 0x48, 0x69, 0x67, 0x68, 0x53, 0x63, 0x6f, 0x72, 0x65, 0x5d, 0x20, 0x2f, 0x2a, 0x82,
        0xb1, 0x82, 0xcc, 0x93, 0xe0, 0x97, 0x65, 0x82, 0xcd, 0x95, 0xcf, 0x8d, 0x58, 0x82, 0xb5,
        0x82, 0xc8, 0x82, 0xa2, 0x82, 0xc5, 0x89, 0xba, 0x82, 0xb3, 0x82, 0xa2, 0x81, 0x42};
    return std::string(std::begin(bytes), std::end(bytes));
  }();
  return header;
}

// The code of the digit "0" as a saved file holds it, so the reference needs no offset of its own.
int ZeroCode() {
  static const int code = [] {
    const std::string file = EncodeHighScore("0", 100, 100);
    const std::string pair = file.substr(HeaderBytes().size() + 2 + 3, 2);
    return (pair[0] - '0') * 10 + (pair[1] - '0');
  }();
  return code;
}

struct Line {
  std::string_view text;  // without its line end
  size_t end;             // offset just past the line end, or the end of the file
};

// The first lines of the whole file as a text reader splits them: at LF, with one CR before it
// (or at the end of an unterminated last line) dropped.
std::vector<Line> FirstLines(std::string_view file, size_t count) {
  std::vector<Line> lines;
  size_t start = 0;
  while (lines.size() < count && start < file.size()) {
    const size_t lineFeed = file.find('\n', start);
    const size_t stop = lineFeed == std::string_view::npos ? file.size() : lineFeed;
    std::string_view text = file.substr(start, stop - start);
    if (!text.empty() && text.back() == '\r') {
      text.remove_suffix(1);
    }
    const size_t end = lineFeed == std::string_view::npos ? file.size() : lineFeed + 1;
    lines.push_back({text, end});
    start = end;
  }
  return lines;
}

// The format read from scratch: two lines that end within the bytes the reader looks at, a
// header equal byte for byte, and a score line whose pairs between three noise digits at each
// end are digit codes, each appended to the decimal text of the score so far.
std::optional<int16_t> ReferenceDecode(std::string_view file) {
  const std::vector<Line> lines = FirstLines(file, 2);
  if (lines.size() < 2) {
    return std::nullopt;
  }
  for (const Line& line : lines) {
    if (line.end > kHighScoreReadLimit || line.text.size() > 128) {
      return std::nullopt;
    }
  }
  if (lines[0].text != HeaderBytes()) {
    return std::nullopt;
  }
  const std::string_view score = lines[1].text;
  const size_t pairs = score.size() >= 6 ? (score.size() - 6) / 2 : 0;
  int value = 0;
  for (size_t k = 0; k < pairs; ++k) {
    const std::string_view pair = score.substr(3 + 2 * k, 2);
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    if (!std::all_of(pair.begin(), pair.end(), isDigit)) {
      return std::nullopt;
    }
    const int digit = (pair[0] - '0') * 10 + (pair[1] - '0') - ZeroCode();
    if (digit < 0 || digit > 9) {
      return std::nullopt;
    }
    const std::string text = std::to_string(value) + static_cast<char>('0' + digit);
    value = std::stoi(text);
    if (value > 32767) {
      return std::nullopt;
    }
  }
  return static_cast<int16_t>(value);
}

// As the reader sees a file: at most the first kHighScoreReadLimit bytes, and whether that is all.
std::optional<int16_t> Decode(std::string_view file) {
  return DecodeHighScore(file.substr(0, kHighScoreReadLimit), file.size() <= kHighScoreReadLimit);
}

std::string Replace(std::string text, std::string_view from, std::string_view to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

void CheckRoundTrip(std::string_view input) {
  const auto byte = [&input](size_t i) { return static_cast<unsigned char>(input[i]); };
  const int score = (byte(0) + 256 * byte(1)) % 32768;
  const auto noise1 = static_cast<int16_t>(100 + (byte(2) + 256 * byte(3)) % 900);
  const auto noise2 = static_cast<int16_t>(100 + (byte(4) + 256 * byte(5)) % 900);
  const std::string text = std::to_string(score);
  const std::string file = EncodeHighScore(text, noise1, noise2);

  const std::string head = HeaderBytes() + "\r\n" + std::to_string(noise1);
  const std::string tail = std::to_string(noise2) + "\r\n";
  Check(file.size() == head.size() + 2 * text.size() + tail.size(), "saved file length");
  Check(file.starts_with(head) && file.ends_with(tail), "saved file layout");

  const std::optional<int16_t> expected = static_cast<int16_t>(score);
  Check(Decode(file) == expected, "a saved file reads back as its score");
  Check(Decode(Replace(file, "\r\n", "\n")) == expected, "LF line ends read the same");
  Check(Decode(file.substr(0, file.size() - 2)) == expected, "no line end after the score");
  Check(Decode(file + std::string(input)) == expected, "bytes after the score line are ignored");
}

}  // namespace
}  // namespace sorvane::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using sorvane::fuzz::Check;
  const std::string_view file(reinterpret_cast<const char*>(data), size);
  const std::optional<int16_t> score = sorvane::fuzz::Decode(file);
  Check(!score || *score >= 0, "a score read is 0..32767");
  Check(score == sorvane::fuzz::ReferenceDecode(file), "the reader agrees with the format");
  if (size >= 6) {
    sorvane::fuzz::CheckRoundTrip(file);
  }
  return 0;
}
