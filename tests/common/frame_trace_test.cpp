// The frame trace: one timestamp a line, in order, written in batches and at the end.
#include "platform/common/frame_trace.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace sorvane {
namespace {

// Records stamps through a FrameTrace and reads its file back while the trace is open and after it
// is destroyed. Reading stops at the first thing that is no unsigned number, and a missing file
// gives an empty list just as an empty one does.
std::vector<uint64_t> ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::vector<uint64_t> values;
  uint64_t v = 0;
  while (in >> v) {
    values.push_back(v);
  }
  return values;
}

TEST(FrameTrace, WritesEveryStampInBatchesAndTheRestAtTheEnd) {
  // The process id keeps test processes running side by side out of each other's file.
  const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                     ("sorvane-trace-" + std::to_string(getpid()) + ".txt");
  const uint64_t base = 1'000'000'000'000ULL;  // microseconds of a long-running clock
  {
    FrameTrace trace(path.string());
    ASSERT_TRUE(trace.Active());
    for (uint64_t i = 0; i < FrameTrace::kFlushEvery - 1; ++i) {
      trace.Record(base + i * 20'000);
    }
    EXPECT_TRUE(ReadAll(path).empty()) << "written before a batch was full";
    trace.Record(base + (FrameTrace::kFlushEvery - 1) * 20'000);
    // The trace is still open here, so the full batch must have reached the file itself.
    EXPECT_EQ(ReadAll(path).size(), FrameTrace::kFlushEvery);
    for (uint64_t i = FrameTrace::kFlushEvery; i < 600; ++i) {
      trace.Record(base + i * 20'000);
    }
  }
  // The trace's scope has ended: its destructor has written the stamps after the last full batch.
  const std::vector<uint64_t> values = ReadAll(path);
  ASSERT_EQ(values.size(), 600U);
  for (size_t i = 0; i < values.size(); ++i) {
    ASSERT_EQ(values[i], base + i * 20'000) << i;
  }
  std::filesystem::remove(path);
}

TEST(FrameTrace, AnUnwritablePathLeavesItInactive) {
  // The parent folder does not exist, so the file cannot be created.
  FrameTrace trace("/nonexistent-folder/trace.txt");
  EXPECT_FALSE(trace.Active());
  trace.Record(1);  // harmless
  trace.Flush();
}

}  // namespace
}  // namespace sorvane
