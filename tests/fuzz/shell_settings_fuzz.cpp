// Fuzzes the settings file's parser: any bytes give either settings in range and no error, or
// the defaults and one error line; settings read from a file write back to a file that reads
// the same.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/common/shell_settings.h"
#include "tests/fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using sorvane::fuzz::Check;
  const std::string_view file(reinterpret_cast<const char*>(data), size);
  const sorvane::SettingsReading reading = sorvane::ParseSettings(file);
  const sorvane::ShellSettings& s = reading.settings;
  if (!reading.error.empty()) {
    Check(s == sorvane::ShellSettings{}, "a refused file gives the defaults");
    Check(reading.error.find('\n') == std::string::npos, "the error is one line");
    Check(reading.error.starts_with("line "), "the error names its line");
    return 0;
  }
  Check(s.volume >= 0 && s.volume <= sorvane::kMaxVolume, "volume in range");
  Check(!s.scale || (*s.scale >= sorvane::kMinScale && *s.scale <= sorvane::kMaxScale),
        "scale in range");
  const sorvane::SettingsReading again = sorvane::ParseSettings(sorvane::FormatSettings(s));
  Check(again.error.empty() && again.settings == s, "a written file reads back the same");
  return 0;
}
