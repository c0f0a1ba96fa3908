// Fuzzes the dconf database reader: any bytes give an answer or none without a read outside
// them (the sanitizers), and a key that is no full path is never found.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/common/dconf_database.h"
#include "tests/fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using sorvane::fuzz::Check;
  const std::string_view database(reinterpret_cast<const char*>(data), size);
  const std::optional<bool> animations =
      sorvane::DconfBoolean(database, "/org/gnome/desktop/interface/enable-animations");
  const std::optional<bool> again =
      sorvane::DconfBoolean(database, "/org/gnome/desktop/interface/enable-animations");
  Check(animations == again, "the same bytes give the same answer");
  (void)sorvane::DconfBoolean(database,
                              "/org/gnome/desktop/a11y/always-show-universal-access-status");
  Check(!sorvane::DconfBoolean(database, ""), "the empty key is no value");
  return 0;
}
