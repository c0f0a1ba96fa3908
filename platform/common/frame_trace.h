// An opt-in record of when each frame reached the screen, for measuring the frame period.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace sorvane {

// Writes one monotonic timestamp in microseconds per line. Kept in memory and written every
// kFlushEvery frames and at the end, so the frame itself never waits for the disk.
class FrameTrace {
 public:
  static constexpr size_t kFlushEvery = 250;

  // Opens path for writing; Active() is false when it cannot be opened.
  explicit FrameTrace(const std::string& path);
  ~FrameTrace();
  FrameTrace(const FrameTrace&) = delete;
  FrameTrace& operator=(const FrameTrace&) = delete;

  bool Active() const { return file_ != nullptr; }
  void Record(uint64_t microseconds);
  void Flush();

 private:
  struct FileCloser {
    void operator()(std::FILE* f) const { (void)std::fclose(f); }
  };

  std::unique_ptr<std::FILE, FileCloser> file_;
  std::vector<uint64_t> pending_;
};

}  // namespace sorvane
