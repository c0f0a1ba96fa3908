// The command line's answer before the program opens anything.
#include "platform/common/program.h"

#include <cstdlib>

#include "platform/common/printable.h"

namespace sorvane {

std::optional<int> AnswerCommandLine(const CommandLine& commandLine,
                                     const std::function<bool(const std::string&)>& folderExists) {
  switch (commandLine.action) {
    case CommandLine::Action::kShowHelp:
      std::fputs(HelpText().c_str(), stdout);
      return EXIT_SUCCESS;
    case CommandLine::Action::kShowVersion:
      std::fputs(VersionText(kVersion).c_str(), stdout);
      return EXIT_SUCCESS;
    case CommandLine::Action::kError:
      std::fprintf(stderr, "%s\n", commandLine.error.c_str());
      return kUsageExitStatus;
    case CommandLine::Action::kRun:
      break;
  }
  if (commandLine.dataDir && !folderExists(*commandLine.dataDir)) {
    std::fprintf(stderr, "sorvane: --data-dir %s: no such folder\n",
                 Printable(*commandLine.dataDir).c_str());
    return kUsageExitStatus;
  }
  return std::nullopt;
}

}  // namespace sorvane
