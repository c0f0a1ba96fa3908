// The shell on the SDL port, as the program puts them together, for the SDL suites: on the
// dummy video driver, which they ask for.
#pragma once

#include <filesystem>
#include <optional>

#include "platform/common/shell.h"
#include "platform/sdl/sdl_port.h"

namespace sorvane::testing {

struct SdlShell {
  explicit SdlShell(const ShellSettings& settings = {},
                    std::optional<std::filesystem::path> dataDir = std::nullopt)
      : port(settings, std::move(dataDir), InvisibleDrivers::kAllowedForSuites),
        shell(port, settings) {}

  SdlPort port;
  Shell shell;
};

}  // namespace sorvane::testing
