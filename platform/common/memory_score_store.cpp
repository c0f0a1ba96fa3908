// Files as strings in a map, read with the same bound as a real file.
#include "platform/common/memory_score_store.h"

namespace sorvane {

StoredFile MemoryScoreStore::Read(const std::filesystem::path& file, size_t limit) {
  StoredFile stored;
  const auto found = files_.find(file);
  if (found == files_.end()) {
    return stored;
  }
  stored.kind = StoredFile::Kind::kRegular;
  stored.readable = true;
  stored.bytes = found->second.substr(0, limit);
  stored.whole = found->second.size() <= limit;
  return stored;
}

ReplaceResult MemoryScoreStore::Replace(
    const std::filesystem::path& file, size_t limit,
    const std::function<std::optional<std::string>(const StoredFile& stored)>& decide) {
  std::optional<std::string> bytes = decide(Read(file, limit));
  if (!bytes) {
    return ReplaceResult::kKept;
  }
  files_[file] = std::move(*bytes);
  return ReplaceResult::kReplaced;
}

}  // namespace sorvane
