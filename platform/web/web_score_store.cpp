// localStorage items as files: an item missing is a missing file, a refused write a failed save.
#include "platform/web/web_score_store.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "platform/web/page_bridge.h"

namespace sorvane {

// The item's key is only the last part of the path, so files of the same name in two directories
// would share one item. No item leaves the result as constructed; an item that could not be copied
// comes back as kRegular, not readable and without bytes.
StoredFile WebScoreStore::Read(const std::filesystem::path& file, size_t limit) {
  const std::string key = file.filename().string();
  StoredFile stored;
  const int size = sorvane_page_item_size(key.c_str());
  if (size < 0) {
    return stored;  // kMissing
  }
  stored.kind = StoredFile::Kind::kRegular;
  // An item of 10 bytes with a limit of 8 yields its first 8 bytes, readable but not whole.
  const size_t wanted = std::min(static_cast<size_t>(size), limit);
  stored.bytes.assign(wanted, '\0');
  const int copied = sorvane_page_item_read(
      key.c_str(), reinterpret_cast<uint8_t*>(stored.bytes.data()), static_cast<int>(wanted));
  stored.readable = copied == static_cast<int>(wanted);
  if (!stored.readable) {
    stored.bytes.clear();
    return stored;
  }
  stored.whole = static_cast<size_t>(size) <= limit;
  return stored;
}

ReplaceResult WebScoreStore::Replace(
    const std::filesystem::path& file, size_t limit,
    const std::function<std::optional<std::string>(const StoredFile& stored)>& decide) {
  // Another tab of the site may be saving the same item: they take turns.
  struct ItemsLock {
    ItemsLock() { (void)sorvane_page_items_lock(); }
    ~ItemsLock() { sorvane_page_items_unlock(); }
    ItemsLock(const ItemsLock&) = delete;
    ItemsLock& operator=(const ItemsLock&) = delete;
  } const lock;
  // The lock's destructor ends the turn on every way out from here, also when decide throws. An
  // empty optional writes nothing, while an empty string is still a value and is written.
  const std::optional<std::string> bytes = decide(Read(file, limit));
  if (!bytes) {
    return ReplaceResult::kKept;
  }
  const std::string key = file.filename().string();
  const bool written =
      sorvane_page_item_write(key.c_str(), reinterpret_cast<const uint8_t*>(bytes->data()),
                              static_cast<int>(bytes->size())) != 0;
  return written ? ReplaceResult::kReplaced : ReplaceResult::kFailed;
}

}  // namespace sorvane
