// The GVDB layout, as far as one value's lookup needs it: a header pointing at one hash table,
// whose items each hold the last part of a key (the parent item holds the rest, "/org/" then
// "gnome/" ...) and, for a value, where its serialised GVariant lies. The layout's numbers are
// little-endian on every machine; a big-endian writer's file says so in its signature and
// differs only in its values, where a boolean is one byte alike.
#include "platform/common/dconf_database.h"

#include <algorithm>
#include <cstdint>

namespace sorvane {
namespace {

constexpr uint32_t kSignature0 = 0x72615647U;  // "GVar" read as a little-endian word
constexpr uint32_t kSignature1 = 0x746E6169U;  // "iant"
constexpr uint32_t kSwappedSignature0 = 0x47566172U;
constexpr uint32_t kSwappedSignature1 = 0x69616E74U;
constexpr uint64_t kHeaderSize = 24;  // signature, version, options, the root table's pointer
constexpr uint64_t kRootPointer = 16;
constexpr uint64_t kTableHeaderSize = 8;  // the bloom filter's words, the buckets
constexpr uint64_t kItemSize = 24;
constexpr uint32_t kBloomWordsMask = (1U << 27) - 1;  // the top bits are the filter's shift
constexpr uint32_t kNoParent = 0xFFFFFFFFU;
constexpr char kValueItem = 'v';

// An item's fields, by their offset in it.
constexpr uint64_t kItemHash = 0;
constexpr uint64_t kItemParent = 4;
constexpr uint64_t kItemKeyStart = 8;
constexpr uint64_t kItemKeySize = 12;
constexpr uint64_t kItemType = 14;
constexpr uint64_t kItemValue = 16;

std::optional<uint32_t> Little(std::string_view bytes, uint64_t at, int size) {
  if (at > bytes.size() || bytes.size() - at < static_cast<uint64_t>(size)) {
    return std::nullopt;
  }
  uint32_t value = 0;
  for (int i = size - 1; i >= 0; --i) {
    value = (value << 8U) |
            static_cast<uint8_t>(bytes[static_cast<size_t>(at) + static_cast<size_t>(i)]);
  }
  return value;
}

std::optional<uint32_t> Word(std::string_view bytes, uint64_t at) { return Little(bytes, at, 4); }

// The bytes a pointer (start and end words at pointerAt) names, its start aligned as the
// layout asks; none when they lie outside the file.
std::optional<std::string_view> Pointed(std::string_view bytes, uint64_t pointerAt,
                                        uint32_t alignment) {
  const std::optional<uint32_t> start = Word(bytes, pointerAt);
  const std::optional<uint32_t> end = Word(bytes, pointerAt + 4);
  if (!start || !end || *start > *end || *end > bytes.size() || *start % alignment != 0) {
    return std::nullopt;
  }
  return bytes.substr(*start, *end - *start);
}

struct Table {
  uint64_t buckets = 0;  // offsets in the file
  uint64_t bucketCount = 0;
  uint64_t items = 0;
  uint64_t itemCount = 0;
};

std::optional<Table> RootTable(std::string_view bytes) {
  if (bytes.size() < kHeaderSize) {
    return std::nullopt;
  }
  const uint32_t signature0 = *Word(bytes, 0);
  const uint32_t signature1 = *Word(bytes, 4);
  const bool ours = signature0 == kSignature0 && signature1 == kSignature1;
  const bool swapped = signature0 == kSwappedSignature0 && signature1 == kSwappedSignature1;
  if ((!ours && !swapped) || *Word(bytes, 8) != 0) {
    return std::nullopt;  // not a database, or a version after the only one there is
  }
  const std::optional<std::string_view> root = Pointed(bytes, kRootPointer, 4);
  if (!root || root->size() < kTableHeaderSize) {
    return std::nullopt;
  }
  const auto start = static_cast<uint64_t>(root->data() - bytes.data());
  const uint64_t bloomWords = *Word(bytes, start) & kBloomWordsMask;
  Table table;
  table.bucketCount = *Word(bytes, start + 4);
  uint64_t rest = root->size() - kTableHeaderSize;
  if (bloomWords * 4 > rest) {
    return std::nullopt;
  }
  rest -= bloomWords * 4;
  if (table.bucketCount * 4 > rest) {
    return std::nullopt;
  }
  rest -= table.bucketCount * 4;
  if (rest % kItemSize != 0) {
    return std::nullopt;
  }
  table.buckets = start + kTableHeaderSize + bloomWords * 4;
  table.items = table.buckets + table.bucketCount * 4;
  table.itemCount = rest / kItemSize;
  return table;
}

// The writer's hash of a whole key: 5381, then times 33 plus each byte as a signed char.
uint32_t KeyHash(std::string_view key) {
  uint32_t hash = 5381;
  for (const char c : key) {
    hash = hash * 33U + static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(c)));
  }
  return hash;
}

// Whether the item's key, with its parents' before it, is key: each part is matched against the
// end of what is left, until a part without a parent takes the rest exactly. Each step takes a
// part of one byte at least, so a loop of parents in a damaged file ends too.
bool KeyIs(std::string_view bytes, const Table& table, uint64_t item, std::string_view key) {
  size_t left = key.size();
  for (;;) {
    const uint64_t at = table.items + item * kItemSize;
    const uint32_t start = *Word(bytes, at + kItemKeyStart);
    const uint32_t size = *Little(bytes, at + kItemKeySize, 2);
    if (start > bytes.size() || bytes.size() - start < size || size > left ||
        bytes.substr(start, size) != key.substr(left - size, size)) {
      return false;
    }
    left -= size;
    const uint32_t parent = *Word(bytes, at + kItemParent);
    if (left == 0 && parent == kNoParent) {
      return true;
    }
    if (parent >= table.itemCount || size == 0) {
      return false;
    }
    item = parent;
  }
}

}  // namespace

std::optional<bool> DconfBoolean(std::string_view database, std::string_view key) {
  const std::optional<Table> table = RootTable(database);
  if (!table || table->bucketCount == 0 || table->itemCount == 0) {
    return std::nullopt;
  }
  // A bucket's items run from its first to the next bucket's first (the last bucket's, to the
  // end of the items).
  const uint32_t hash = KeyHash(key);
  const uint64_t bucket = hash % table->bucketCount;
  uint64_t item = *Word(database, table->buckets + bucket * 4);
  uint64_t end = table->itemCount;
  if (bucket + 1 < table->bucketCount) {
    end = std::min<uint64_t>(end, *Word(database, table->buckets + (bucket + 1) * 4));
  }
  for (; item < end; ++item) {
    const uint64_t at = table->items + item * kItemSize;
    if (*Word(database, at + kItemHash) != hash ||
        database[static_cast<size_t>(at + kItemType)] != kValueItem ||
        !KeyIs(database, *table, item, key)) {
      continue;
    }
    // A value is a variant: the boolean's byte, a zero, then its type, "b".
    const std::optional<std::string_view> value = Pointed(database, at + kItemValue, 8);
    if (!value || value->size() != 3 || (*value)[1] != '\0' || (*value)[2] != 'b' ||
        static_cast<uint8_t>((*value)[0]) > 1) {
      return std::nullopt;
    }
    return (*value)[0] == 1;
  }
  return std::nullopt;
}

}  // namespace sorvane
