// The replay file's coded parts: every kind of event and every shape of the chance draws is read
// back as written, and the bounds of a count hold when read.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/common/run_replay.h"

namespace sorvane {
namespace {

using Kind = FormEvent::Kind;

RunReplay WithInputs(std::vector<RecordedInput> inputs) {
  RunReplay replay;
  replay.gameVersion = "1.05";
  replay.inputs = std::move(inputs);
  return replay;
}

RunReplay WithMissRuns(std::vector<uint64_t> missRuns) {
  RunReplay replay = WithInputs({});
  replay.draws.missRuns = std::move(missRuns);
  replay.draws.values = 3;
  replay.draws.valueBitCount = 10;
  replay.draws.valueBits = {0xA5, 0x02};
  return replay;
}

ParsedReplay ReadBack(const RunReplay& replay) {
  const std::string file = FormatRunReplay(replay);
  EXPECT_EQ(file.rfind("sorvane-run-replay 2\n", 0), 0U) << file.substr(0, 40);
  return ParseRunReplay(file);
}

TEST(RunReplayFile, EveryKindOfEventReadsBackAtItsEventProcessing) {
  const std::vector<RecordedInput> inputs = {
      {1, {Kind::kKeyDown, kVkRight, 0}},
      {1, {Kind::kKeyUp, kVkRight, 0}},
      {2, {Kind::kKeyDown, kVkLeft, 0}},
      {2, {Kind::kKeyUp, kVkLeft, 0}},
      {9, {Kind::kKeyDown, kVkSpace, 0}},
      {9, {Kind::kKeyUp, kVkSpace, 0}},
      {10, {Kind::kKeyDown, 0x41, 0}},
      {10, {Kind::kKeyUp, 0x00, 0}},
      {11, {Kind::kKeyDown, 0xFF, 0}},
      {12, {Kind::kEntryMouseDown, 0, 1}},
      {12, {Kind::kEntryMouseDown, 0, 0}},
      {13, {Kind::kEntryMouseMove, 0, 1}},
      {14, {Kind::kEntryMouseMove, 0, 0}},
      {15, {Kind::kFormMouseMove, 0, 0}},
      {uint64_t{1} << 39U, {Kind::kUnload, 0, 0}},
  };
  // More events than one line holds, the last of them far later.
  std::vector<RecordedInput> many = inputs;
  for (uint64_t i = 0; i < 45; ++i) {
    many.push_back({(uint64_t{1} << 39U) + i * 1000, {Kind::kKeyDown, kVkRight, 0}});
  }
  for (const std::vector<RecordedInput>& list : {inputs, many}) {
    const ParsedReplay parsed = ReadBack(WithInputs(list));
    ASSERT_EQ(parsed.fault, ParsedReplay::Fault::kNone) << parsed.error;
    EXPECT_EQ(parsed.replay.inputs, list);
  }
}

// The chances' shapes: no hit at all, hits in a row, a long run among short ones, the longest
// count a file holds, many of them.
TEST(RunReplayFile, EveryShapeOfTheChancesReadsBack) {
  std::vector<uint64_t> many;
  for (uint64_t i = 0; i < 5000; ++i) {
    many.push_back((i * 7919U) % 301U);
  }
  const std::vector<std::vector<uint64_t>> cases = {
      {0}, {182299}, {0, 0, 0, 0}, {3, 100000, 0, 7}, {uint64_t{1} << 40U, 0, 1}, many,
  };
  for (const std::vector<uint64_t>& missRuns : cases) {
    SCOPED_TRACE(missRuns.size());
    const RunReplay replay = WithMissRuns(missRuns);
    const ParsedReplay parsed = ReadBack(replay);
    ASSERT_EQ(parsed.fault, ParsedReplay::Fault::kNone) << parsed.error;
    EXPECT_EQ(parsed.replay.draws, replay.draws);
  }
}

TEST(RunReplayFile, ACountOfMissesBeyondAnyRunIsRefused) {
  const ParsedReplay parsed = ReadBack(WithMissRuns({(uint64_t{1} << 40U) + 1}));
  EXPECT_EQ(parsed.fault, ParsedReplay::Fault::kNotAReplay);
  EXPECT_NE(parsed.error.find("a count of misses out of its range"), std::string::npos)
      << parsed.error;
}

}  // namespace
}  // namespace sorvane
