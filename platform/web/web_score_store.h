// The score file in the browser: its exact bytes in the page's localStorage, under its name.
#pragma once

#include "toolkit/score_store.h"

namespace sorvane {

// A page runs one replace at a time, and the site's tabs take turns under a lock they share
// (the Web Locks API), so read, decide and write never interleave with another save; the
// browser writes an item whole.
class WebScoreStore final : public ScoreStore {
 public:
  StoredFile Read(const std::filesystem::path& file, size_t limit) override;
  ReplaceResult Replace(
      const std::filesystem::path& file, size_t limit,
      const std::function<std::optional<std::string>(const StoredFile& stored)>& decide) override;
};

}  // namespace sorvane
