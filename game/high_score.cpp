// The best distance in "sorvane.ini": saved beside the old file and renamed into place, read back
// from a bounded prefix of the file.
#include "game/high_score.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <system_error>

#include "toolkit/high_score_format.h"

namespace sorvane {
namespace {

namespace fs = std::filesystem;

constexpr const char* kFileName = "sorvane.ini";
// Written first and renamed over the old file, so a failed save never loses the stored score.
constexpr const char* kTempName = "sorvane.ini.tmp";

constexpr const char* kSaveFailed = "ﾊｲｽｺｱの保存に失敗しました。";
constexpr const char* kLoadFailed = "ﾊｲｽｺｱの読みとりに失敗しました。";

bool WriteAndReplace(const fs::path& dir, const std::string& content) {
  const fs::path target = dir / kFileName;
  const fs::path temp = dir / kTempName;
  // Non-blocking, so that a named pipe in the temporary file's place fails the save at once
  // instead of waiting for a reader; for a regular file the flag changes nothing.
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_CLOEXEC, 0666);
  if (fd < 0) {
    return false;  // nothing was created, so there is nothing to remove
  }
  std::FILE* out = ::fdopen(fd, "wb");
  if (out == nullptr) {
    ::close(fd);
    std::error_code ec;
    fs::remove(temp, ec);
    return false;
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

std::optional<int16_t> ReadScore(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    return std::nullopt;
  }
  std::string bytes(kHighScoreReadLimit, '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(kHighScoreReadLimit));
  if (in.bad()) {
    return std::nullopt;
  }
  bytes.resize(static_cast<size_t>(in.gcount()));
  const bool wholeFile =
      bytes.size() < kHighScoreReadLimit || in.peek() == std::ifstream::traits_type::eof();
  return DecodeHighScore(bytes, wholeFile);
}

}  // namespace

void SaveHighScore(Game& g, const std::string& text) {
  const int16_t noise1 = Rnd(g, 900, 100);
  const int16_t noise2 = Rnd(g, 900, 100);
  if (!WriteAndReplace(g.platform.DataDir(), EncodeHighScore(text, noise1, noise2))) {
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
