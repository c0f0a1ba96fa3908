// The program's command line, as every port reads it: GNU-style options that override the
// settings file for one run, --help and --version; shared rows and each port's own.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/common/shell_settings.h"
#include "toolkit/language.h"

namespace sorvane {

// Exit status for a command line the program cannot take (as GNU tools use it).
constexpr int kUsageExitStatus = 2;

enum class OptionId {
  kPrintHelp,
  kPrintVersion,
  kFullscreen,
  kWindow,
  kScale,
  kMute,
  kLang,
  kReducedFlashing,
  kDataDir,
  kVerifyReplay,
  kReplay,
};

// One option of a command line: how it is written and the line --help gives it.
struct OptionRow {
  std::string_view name;  // the long name, without the leading "--"
  char letter;            // the short form ("-h"), '\0' for none; only options without a value
  OptionId id;
  std::string_view valueName;  // empty for an option that takes no value
  std::string_view help;       // what it does, as --help says it
};

// The options of a program that opens a window of its own and keeps its files in folders:
// --fullscreen, --window, --scale, --data-dir, --replay and --verify-replay, shared by the desktop
// ports.
inline constexpr std::array<OptionRow, 6> kWindowOptionRows = {{
    {"fullscreen", '\0', OptionId::kFullscreen, "", "fill the screen"},
    {"window", '\0', OptionId::kWindow, "", "play in a window"},
    {"scale", '\0', OptionId::kScale, "N", "show each game pixel as N x N pixels (1 to 16)"},
    {"data-dir", '\0', OptionId::kDataDir, "DIR", "keep the high-score file in DIR"},
    {"replay", '\0', OptionId::kReplay, "FILE", "watch the run of a replay, then play"},
    {"verify-replay", '\0', OptionId::kVerifyReplay, "FILE",
     "check that a replay reaches the distance it claims"},
}};
// The desktop ports' fullscreen keys, a line of --help's "Keys:".
inline constexpr std::string_view kWindowKeyLines =
    "  F11, Alt+Enter      fullscreen or window\n"
    "  R                   watch your best run (on the title)\n";

// What one system's program takes and tells beyond what every system shares (--mute, --lang,
// --reduced-flashing, -h/--help, -V/--version and the game's keys): a port names its own rows.
struct PortCommandLine {
  std::string_view usage;              // the first line of --help
  std::span<const OptionRow> options;  // the port's own options, listed before the shared ones
  std::string_view keys;               // its lines of the "Keys:" block, each with its line end
  std::string_view files;  // its "Files:" block: where it keeps the settings and the score
  // Reads a replay file named in UTF-8, plays its run again headless, says the verdict and
  // returns --verify-replay's exit status; none where the port reads no files. (The program sets
  // it where the port's file calls exist only in its own build.)
  int (*verifyReplay)(const std::string& file) = nullptr;
};

struct CommandLine {
  enum class Action {
    kRun,
    kShowHelp,      // print HelpText on stdout, exit 0
    kShowVersion,   // print VersionText on stdout, exit 0
    kError,         // print error on stderr, exit kUsageExitStatus; the game does not start
    kVerifyReplay,  // check replayFile (the port's verifyReplay), exit with its status
  };
  Action action = Action::kRun;
  std::string error;  // one line, without its line end

  // What the options set for this run; none where they left the settings file's value.
  std::optional<bool> fullscreen;
  std::optional<int> scale;
  std::optional<bool> muted;
  std::optional<Language> language;
  std::optional<bool> reducedFlashing;
  std::optional<std::string> dataDir;    // where the high-score file lives
  std::string replayFile;                // for kVerifyReplay, as given (UTF-8)
  std::optional<std::string> watchFile;  // a replay to watch once the window shows (UTF-8)
};

// Reads the arguments after the program's name against the shared options and port's own.
// Long options may be abbreviated to any unambiguous prefix; a value follows as "--scale=3" or
// "--scale 3"; short ones may stand together ("-hV"); "--" ends the options. The program takes
// no other arguments. The first --help, --version, --verify-replay or error, in order, decides.
CommandLine ParseCommandLine(const std::vector<std::string>& args, const PortCommandLine& port);

// settings with what the command line set put over them.
ShellSettings WithCommandLine(ShellSettings settings, const CommandLine& commandLine);

// Usage, options, keys and files of port, for --help.
std::string HelpText(const PortCommandLine& port);
// "sorvane <version>" and a line end, for --version.
std::string VersionText(std::string_view version);

}  // namespace sorvane
