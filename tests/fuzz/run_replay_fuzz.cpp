// Fuzzes the replay file's parser: any bytes give a replay or one line saying what is wrong, and
// every replay it accepts is written back to bytes that parse to the same replay.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/common/run_replay.h"
#include "tests/fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using sorvane::ParsedReplay;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const ParsedReplay parsed = sorvane::ParseRunReplay(bytes);
  if (parsed.fault != ParsedReplay::Fault::kNone) {
    sorvane::fuzz::Check(!parsed.error.empty() && parsed.error.find('\n') == std::string::npos,
                         "a refused file gets one line saying why");
    return 0;
  }
  sorvane::fuzz::Check(parsed.replay.inputs.size() <= sorvane::kReplayMaxInputs,
                       "the events stay within their bound");
  sorvane::fuzz::Check(parsed.replay.draws.missRuns.size() == parsed.replay.draws.Hits() + 1 &&
                           !parsed.replay.draws.missRuns.empty(),
                       "the chances hold one count more than hits");
  const std::string written = sorvane::FormatRunReplay(parsed.replay);
  const ParsedReplay again = sorvane::ParseRunReplay(written);
  sorvane::fuzz::Check(again.fault == ParsedReplay::Fault::kNone, "a replay written reads back");
  sorvane::fuzz::Check(sorvane::FormatRunReplay(again.replay) == written,
                       "a replay written reads back as the same replay");
  return 0;
}
