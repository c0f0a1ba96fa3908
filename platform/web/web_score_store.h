// The score file in the browser: its exact bytes in the page's localStorage, under its name.
#pragma once

#include "toolkit/score_store.h"

namespace sorvane {

// A page runs one replace at a time and never yields inside it, so read, decide and write
// cannot interleave with another save of this page; the browser writes an item whole.
class WebScoreStore final : public ScoreStore {
 public:
  StoredFile Read(const std::filesystem::path& file, size_t limit) override;
  ReplaceResult Replace(
      const std::filesystem::path& file, size_t limit,
      const std::function<std::optional<std::string>(const StoredFile& stored)>& decide) override;
};

}  // namespace sorvane
