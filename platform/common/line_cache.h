// The lines a text renderer drew last, each rasterised once: captions change a few times a
// second, and the distance label with every metre, so a small bound keeps every line a frame
// draws while the old ones go.
#pragma once

#include <algorithm>
#include <cstddef>
#include <list>
#include <string>
#include <unordered_map>
#include <utility>

#include "toolkit/compose.h"

namespace sorvane {

class LineCache {
 public:
  explicit LineCache(size_t capacity) : capacity_(std::max<size_t>(capacity, 1)) {}

  // The line for utf8: kept from before, or made by rasterise(utf8) and kept in place of the
  // line used least recently. The reference stays valid until the next call.
  template <class Rasterise>
  const TextLine& Get(const std::string& utf8, Rasterise&& rasterise) {
    if (const auto found = index_.find(utf8); found != index_.end()) {
      lines_.splice(lines_.begin(), lines_, found->second);
      return found->second->second;
    }
    if (lines_.size() >= capacity_) {
      index_.erase(lines_.back().first);
      lines_.pop_back();
    }
    lines_.emplace_front(utf8, std::forward<Rasterise>(rasterise)(utf8));
    index_.emplace(utf8, lines_.begin());
    return lines_.front().second;
  }

 private:
  using Entry = std::pair<std::string, TextLine>;

  size_t capacity_;
  std::list<Entry> lines_;  // most recently used first
  std::unordered_map<std::string, std::list<Entry>::iterator> index_;
};

}  // namespace sorvane
