// The score store of a session with nowhere to keep its file: the bytes live as long as the
// program, so the game plays and compares as usual and nothing is written anywhere.
#pragma once

#include <map>
#include <string>

#include "toolkit/score_store.h"

namespace sorvane {

class MemoryScoreStore final : public ScoreStore {
 public:
  StoredFile Read(const std::filesystem::path& file, size_t limit) override;
  ReplaceResult Replace(
      const std::filesystem::path& file, size_t limit,
      const std::function<std::optional<std::string>(const StoredFile& stored)>& decide) override;

 private:
  std::map<std::filesystem::path, std::string> files_;
};

}  // namespace sorvane
