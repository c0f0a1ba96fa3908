// The best distance in "sorvane.ini": read back from a bounded prefix of the file, and saved
// through the platform's score store, so that a save never replaces a higher best that another
// copy of the game stored meanwhile.
#include "game/high_score.h"

#include <charconv>
#include <cstdint>
#include <filesystem>
#include <optional>

#include "game/texts.h"
#include "toolkit/high_score_format.h"
#include "toolkit/score_store.h"

namespace sorvane {
namespace {

namespace fs = std::filesystem;

constexpr const char* kFileName = "sorvane.ini";

std::optional<int16_t> ScoreOf(const StoredFile& stored) {
  if (stored.kind != StoredFile::Kind::kRegular || !stored.readable) {
    return std::nullopt;
  }
  return DecodeHighScore(stored.bytes, stored.whole);
}

// The score a save's text stands for; the game only ever saves decimal digits.
int ValueOf(const std::string& text) {
  int value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

}  // namespace

void SaveHighScore(Game& g, const std::string& text) {
  const int16_t noise1 = Rnd(g, 900, 100);
  const int16_t noise2 = Rnd(g, 900, 100);
  const std::string content = EncodeHighScore(text, noise1, noise2);
  std::optional<int16_t> storedBest;
  const ReplaceResult result =
      g.platform.Scores().Replace(g.platform.DataDir() / kFileName, kHighScoreReadLimit,
                                  [&](const StoredFile& stored) -> std::optional<std::string> {
                                    storedBest = ScoreOf(stored);
                                    if (storedBest && *storedBest > ValueOf(text)) {
                                      return std::nullopt;
                                    }
                                    return content;
                                  });
  if (result == ReplaceResult::kKept && storedBest) {
    // Another copy of the game stored more since this one looked: its best is the best.
    g.state.HighScore = *storedBest;
  } else if (result == ReplaceResult::kFailed) {
    g.platform.MessageBox(std::string(Text(g, TextId::kSaveFailed)), g.form.caption);
  }
}

int16_t LoadHighScore(Game& g) {
  ScoreStore& store = g.platform.Scores();
  const fs::path file = g.platform.DataDir() / kFileName;
  StoredFile stored = store.Read(file, kHighScoreReadLimit);
  // Only a regular file counts: a pipe or device in its place is replaced (never read, which could
  // block), and a directory cannot be replaced, so the save and then the read report failure.
  if (stored.kind != StoredFile::Kind::kRegular) {
    SaveHighScore(g, "0");
    stored = store.Read(file, kHighScoreReadLimit);
  }
  const std::optional<int16_t> score = ScoreOf(stored);
  if (!score) {
    g.platform.MessageBox(std::string(Text(g, TextId::kLoadFailed)), g.form.caption);
    return 0;
  }
  return *score;
}

}  // namespace sorvane
