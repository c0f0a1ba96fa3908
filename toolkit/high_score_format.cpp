// The file's two lines: the fixed header, then noise 1, the digit codes and noise 2.
#include "toolkit/high_score_format.h"

namespace sorvane {
namespace {

// The header line as it lies on disk: "[HighScore] /*この内容は変更しないで下さい。" in
// Shift_JIS, the file's code page (44 bytes; the game's own strings are UTF-8).
constexpr std::string_view kHeader =
    "[HighScore] /*\x82\xb1\x82\xcc\x93\xe0\x97\x65\x82\xcd\x95\xcf\x8d\x58\x82\xb5\x82\xc8\x82"
    "\xa2\x82\xc5\x89\xba\x82\xb3\x82\xa2\x81\x42";
static_assert(kHeader.size() == 44);

constexpr std::string_view kLineEnd = "\r\n";

// Added to each digit's code: "0".."9" (48..57) become 71..80, always two decimal digits.
constexpr int kScoreOffset = 23;
static_assert('0' + kScoreOffset >= 10 && '9' + kScoreOffset <= 99);

// A line longer than any score line is refused.
constexpr size_t kMaxLineBytes = 128;

// Splits the bytes read into lines ended by CR LF or a bare LF.
class LineCursor {
 public:
  LineCursor(std::string_view bytes, bool wholeFile) : rest_(bytes), wholeFile_(wholeFile) {}

  // The next line without its line end; empty when the line is missing, or longer than a score
  // line can be.
  std::optional<std::string_view> Next() {
    if (rest_.empty()) {
      return std::nullopt;
    }
    std::string_view line;
    const size_t lineFeed = rest_.find('\n');
    if (lineFeed == std::string_view::npos) {
      if (!wholeFile_) {
        return std::nullopt;  // the line runs on past what was read
      }
      line = rest_;
      rest_ = {};
    } else {
      line = rest_.substr(0, lineFeed);
      rest_.remove_prefix(lineFeed + 1);
    }
    if (!line.empty() && line.back() == '\r') {
      line.remove_suffix(1);
    }
    if (line.size() > kMaxLineBytes) {
      return std::nullopt;
    }
    return line;
  }

 private:
  std::string_view rest_;
  bool wholeFile_;
};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Noise 1 fills positions 1..3 and noise 2 the last three; the pairs between are the digits.
std::optional<int16_t> DecodeScore(std::string_view line) {
  int result = 0;
  for (size_t i = 3; i + 5 <= line.size(); i += 2) {
    const char high = line[i];
    const char low = line[i + 1];
    if (!IsDigit(high) || !IsDigit(low)) {
      return std::nullopt;
    }
    const int code = (high - '0') * 10 + (low - '0') - kScoreOffset;
    if (code < '0' || code > '9') {
      return std::nullopt;
    }
    result = result * 10 + (code - '0');
    if (result > INT16_MAX) {
      return std::nullopt;
    }
  }
  return static_cast<int16_t>(result);
}

}  // namespace

std::string EncodeHighScore(const std::string& text, int16_t noise1, int16_t noise2) {
  std::string encoded;
  for (const char c : text) {
    encoded += std::to_string(static_cast<unsigned char>(c) + kScoreOffset);
  }
  std::string content(kHeader);
  content += kLineEnd;
  content += std::to_string(noise1) + encoded + std::to_string(noise2);
  content += kLineEnd;
  return content;
}

std::optional<int16_t> DecodeHighScore(std::string_view bytes, bool wholeFile) {
  LineCursor lines(bytes, wholeFile);
  const std::optional<std::string_view> header = lines.Next();
  if (!header || *header != kHeader) {
    return std::nullopt;
  }
  const std::optional<std::string_view> scoreLine = lines.Next();
  if (!scoreLine) {
    return std::nullopt;
  }
  return DecodeScore(*scoreLine);
}

}  // namespace sorvane
