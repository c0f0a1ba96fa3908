// The frame trace's buffer and file.
#include "platform/common/frame_trace.h"

#include <cinttypes>

namespace sorvane {

// Collects frame timestamps in memory and writes them to a text file in batches; when the file
// could not be opened, recording and flushing do nothing.
FrameTrace::FrameTrace(const std::string& path) : file_(std::fopen(path.c_str(), "w")) {
  pending_.reserve(kFlushEvery);
}

FrameTrace::~FrameTrace() { Flush(); }

void FrameTrace::Record(uint64_t microseconds) {
  if (!file_) {
    return;
  }
  pending_.push_back(microseconds);
  if (pending_.size() >= kFlushEvery) {
    Flush();
  }
}

void FrameTrace::Flush() {
  if (!file_) {
    return;
  }
  for (const uint64_t t : pending_) {
    std::fprintf(file_.get(), "%" PRIu64 "\n", t);
  }
  // Clearing keeps the vector's capacity, so later batches need no new allocation.
  pending_.clear();
  (void)std::fflush(file_.get());
}

}  // namespace sorvane
