// The best distance in "sorvane.ini": saved beside the old file and renamed into place, read back
// from a bounded prefix of the file.
#include "shell/high_score.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string_view>
#include <system_error>

namespace sorvane {
namespace {

namespace fs = std::filesystem;

// The header line as it lies on disk: "[HighScore] /*この内容は変更しないで下さい。" in
// Shift_JIS, the file's code page (44 bytes; the game's own strings are UTF-8).
constexpr std::string_view kHeader =
    "[HighScore] /*\x82\xb1\x82\xcc\x93\xe0\x97\x65\x82\xcd\x95\xcf\x8d\x58\x82\xb5\x82\xc8\x82"
    "\xa2\x82\xc5\x89\xba\x82\xb3\x82\xa2\x81\x42";
static_assert(kHeader.size() == 44);

constexpr std::string_view kLineEnd = "\r\n";
constexpr const char* kFileName = "sorvane.ini";
// Written first and renamed over the old file, so a failed save never loses the stored score.
constexpr const char* kTempName = "sorvane.ini.tmp";

// Added to each digit's code: "0".."9" (48..57) become 71..80, always two decimal digits.
constexpr int kScoreOffset = 23;
static_assert('0' + kScoreOffset >= 10 && '9' + kScoreOffset <= 99);

// A valid file is under 100 bytes; reading stops early so that a huge or binary file in the
// score's place costs nothing and a line longer than any score line is refused.
constexpr size_t kReadLimit = 512;
constexpr size_t kMaxLineBytes = 128;

constexpr const char* kSaveFailed = "ﾊｲｽｺｱの保存に失敗しました。";
constexpr const char* kLoadFailed = "ﾊｲｽｺｱの読みとりに失敗しました。";

bool WriteAndReplace(const fs::path& dir, const std::string& content) {
  const fs::path target = dir / kFileName;
  const fs::path temp = dir / kTempName;
  std::FILE* out = std::fopen(temp.c_str(), "wb");
  if (out == nullptr) {
    return false;  // nothing was created, so there is nothing to remove
  }
  bool written = std::fwrite(content.data(), 1, content.size(), out) == content.size();
  // On disk before the rename, so that a power cut cannot leave an empty file in its place.
  written = std::fflush(out) == 0 && written;
  written = ::fsync(::fileno(out)) == 0 && written;
  written = std::fclose(out) == 0 && written;
  std::error_code ec;
  if (written) {
    fs::rename(temp, target, ec);
    if (!ec) {
      return true;
    }
  }
  fs::remove(temp, ec);
  return false;
}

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

std::optional<int16_t> ReadScore(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    return std::nullopt;
  }
  std::string bytes(kReadLimit, '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(kReadLimit));
  if (in.bad()) {
    return std::nullopt;
  }
  bytes.resize(static_cast<size_t>(in.gcount()));
  const bool wholeFile =
      bytes.size() < kReadLimit || in.peek() == std::ifstream::traits_type::eof();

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

}  // namespace

void SaveHighScore(Game& g, const std::string& text) {
  const int16_t noise1 = Rnd(g, 900, 100);
  const int16_t noise2 = Rnd(g, 900, 100);
  std::string encoded;
  for (const char c : text) {
    encoded += std::to_string(static_cast<unsigned char>(c) + kScoreOffset);
  }
  std::string content(kHeader);
  content += kLineEnd;
  content += std::to_string(noise1) + encoded + std::to_string(noise2);
  content += kLineEnd;

  if (!WriteAndReplace(g.platform.DataDir(), content)) {
    g.platform.MessageBox(kSaveFailed, g.form.caption);
  }
}

int16_t LoadHighScore(Game& g) {
  const fs::path file = g.platform.DataDir() / kFileName;
  std::error_code ec;
  // Only a regular file counts: a pipe or device in its place is replaced (never read, which could
  // block), and a directory cannot be replaced, so the save and then the read report failure.
  if (!fs::is_regular_file(file, ec)) {
    SaveHighScore(g, "0");
  }
  const std::optional<int16_t> score = ReadScore(file);
  if (!score) {
    g.platform.MessageBox(kLoadFailed, g.form.caption);
    return 0;
  }
  return *score;
}

}  // namespace sorvane
