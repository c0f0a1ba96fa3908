// The two places' bests compared by the score file's own reading; the file is copied byte for
// byte, as both places hold the same format.
#include "platform/common/higher_best.h"

#include <cstdint>
#include <optional>
#include <string>

#include "toolkit/high_score_format.h"

namespace sorvane {
namespace {

std::optional<int16_t> BestIn(const StoredFile& stored) {
  if (stored.kind != StoredFile::Kind::kRegular || !stored.readable) {
    return std::nullopt;
  }
  return DecodeHighScore(stored.bytes, stored.whole);
}

}  // namespace

void KeepHigherBest(ScoreStore& store, const std::filesystem::path& kept,
                    const std::filesystem::path& other) {
  const StoredFile elsewhere = store.Read(other, kHighScoreReadLimit);
  const std::optional<int16_t> otherBest = BestIn(elsewhere);
  if (!otherBest) {
    return;
  }
  (void)store.Replace(kept, kHighScoreReadLimit,
                      [&](const StoredFile& stored) -> std::optional<std::string> {
                        if (stored.kind != StoredFile::Kind::kMissing) {
                          const std::optional<int16_t> keptBest = BestIn(stored);
                          if (!keptBest || *keptBest >= *otherBest) {
                            return std::nullopt;
                          }
                        }
                        return elsewhere.bytes;
                      });
}

}  // namespace sorvane
