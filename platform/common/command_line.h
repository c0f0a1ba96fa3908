// The program's command line, as every platform layer reads it: GNU-style long options that
// override the settings file for one run, --help and --version.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/common/shell_settings.h"
#include "toolkit/language.h"

namespace sorvane {

// Exit status for a command line the program cannot take (as GNU tools use it).
constexpr int kUsageExitStatus = 2;

struct CommandLine {
  enum class Action {
    kRun,
    kShowHelp,     // print HelpText on stdout, exit 0
    kShowVersion,  // print VersionText on stdout, exit 0
    kError,        // print error on stderr, exit kUsageExitStatus; the game does not start
  };
  Action action = Action::kRun;
  std::string error;  // one line, without its line end

  // What the options set for this run; none where they left the settings file's value.
  std::optional<bool> fullscreen;
  std::optional<int> scale;
  std::optional<bool> muted;
  std::optional<Language> language;
  std::optional<bool> reducedFlashing;
  std::optional<std::string> dataDir;  // where the high-score file lives
};

// Reads the arguments after the program's name. Options may be abbreviated to any unambiguous
// prefix; a value follows as "--scale=3" or "--scale 3"; "--" ends the options. The program
// takes no other arguments. The first --help, --version or error, in order, decides.
CommandLine ParseCommandLine(const std::vector<std::string>& args);

// settings with what the command line set put over them.
ShellSettings WithCommandLine(ShellSettings settings, const CommandLine& commandLine);

// Usage, options, keys and files, for --help.
std::string HelpText();
// "sorvane <version>" and a line end, for --version.
std::string VersionText(std::string_view version);

}  // namespace sorvane
