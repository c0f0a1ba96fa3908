// Option parsing by a table of long options, the usage text, and the options put over the
// settings file's values.
#include "platform/common/command_line.h"

#include <algorithm>
#include <array>
#include <charconv>

#include "platform/common/printable.h"

namespace sorvane {
namespace {

// The options every port takes: those that set what the game itself honours, and last the ones
// that answer without starting it.
constexpr std::array<OptionRow, 3> kSharedOptionRows = {{
    {"mute", '\0', OptionId::kMute, "", "start with the sound off"},
    {"lang", '\0', OptionId::kLang, "LANG", "texts in ja (Japanese, the default) or en (English)"},
    {"reduced-flashing", '\0', OptionId::kReducedFlashing, "",
     "the explosion fades slowly instead of flashing"},
}};
constexpr std::array<OptionRow, 2> kAnswerOptionRows = {{
    {"help", 'h', OptionId::kPrintHelp, "", "show this help and exit"},
    {"version", 'V', OptionId::kPrintVersion, "", "show the version and exit"},
}};

// The rows of port's command line in the order --help lists them.
std::vector<OptionRow> Rows(const PortCommandLine& port) {
  // FindOption's matching depends on this joined list, so which abbreviations are unambiguous
  // differs by port: --ver means --version only where the port does not list --verify-replay.
  std::vector<OptionRow> rows(port.options.begin(), port.options.end());
  rows.insert(rows.end(), kSharedOptionRows.begin(), kSharedOptionRows.end());
  rows.insert(rows.end(), kAnswerOptionRows.begin(), kAnswerOptionRows.end());
  return rows;
}

// Arguments are quoted in messages, their controls written out.
std::string Shown(std::string_view text) { return "'" + Printable(text) + "'"; }

CommandLine Error(const std::string& message) {
  // Starts from a fresh CommandLine, so options taken before the mistake are dropped and the
  // caller sees only the action and its message.
  CommandLine result;
  result.action = CommandLine::Action::kError;
  result.error = "sorvane: " + message + " (see sorvane --help)";
  return result;
}

// The option a name (possibly abbreviated) stands for; an error message when none or several.
const OptionRow* FindOption(const std::vector<OptionRow>& rows, std::string_view name,
                            std::string& error) {
  const OptionRow* found = nullptr;
  int matches = 0;
  for (const OptionRow& option : rows) {
    // An exact name wins at once, whatever prefixes were counted before it, so an option stays
    // reachable even if its name begins another's.
    if (option.name == name) {
      return &option;
    }
    // An empty name, as in "--=x", would be a prefix of every row; it is left to count as unknown
    // instead. With the window rows, --re fits both --replay and --reduced-flashing and is refused
    // as ambiguous, while --red fits one.
    if (!name.empty() && option.name.starts_with(name)) {
      found = &option;
      ++matches;
    }
  }
  if (matches == 1) {
    return found;
  }
  error =
      (matches == 0 ? "unknown option " : "ambiguous option ") + Shown("--" + std::string(name));
  return nullptr;
}

// Applies an option's value; an error message when the value is not one it takes.
std::string TakeValue(const OptionRow& option, const std::string& value, CommandLine& result) {
  const std::string named = "--" + std::string(option.name);
  switch (option.id) {
    case OptionId::kScale: {
      int scale = 0;
      const char* end = value.data() + value.size();
      // from_chars skips no blanks and takes no plus sign, and it stops at the first character
      // that is no digit. Comparing ptr with end therefore refuses "3x", and ec refuses "+3" and
      // numbers too large for an int.
      const auto [ptr, ec] = std::from_chars(value.data(), end, scale);
      if (value.empty() || ec != std::errc() || ptr != end || scale < kMinScale ||
          scale > kMaxScale) {
        return "invalid value " + Shown(value) + " for " + named + ": a whole number from " +
               std::to_string(kMinScale) + " to " + std::to_string(kMaxScale);
      }
      result.scale = scale;
      return "";
    }
    case OptionId::kLang:
      if (value == "ja") {
        result.language = Language::kJapanese;
      } else if (value == "en") {
        result.language = Language::kEnglish;
      } else {
        return "invalid value " + Shown(value) + " for " + named + ": ja or en";
      }
      return "";
    case OptionId::kDataDir:
      if (value.empty()) {
        return "invalid value '' for " + named + ": a folder";
      }
      result.dataDir = value;
      return "";
    case OptionId::kVerifyReplay:
      if (value.empty()) {
        return "invalid value '' for " + named + ": a replay file";
      }
      // Changing the action makes ParseCommandLine return right after this option, so later
      // arguments are not read, not even to find mistakes in them.
      result.action = CommandLine::Action::kVerifyReplay;
      result.replayFile = value;
      return "";
    case OptionId::kReplay:
      if (value.empty()) {
        return "invalid value '' for " + named + ": a replay file";
      }
      // The action stays kRun here, unlike for --verify-replay: the game still starts, and the
      // options that follow still count.
      result.watchFile = value;
      return "";
    default:
      return "";
  }
}

// What an option without a value does; true when it decides the command line's action.
bool TakeFlag(OptionId id, CommandLine& result) {
  switch (id) {
    case OptionId::kPrintHelp:
      result.action = CommandLine::Action::kShowHelp;
      return true;
    case OptionId::kPrintVersion:
      result.action = CommandLine::Action::kShowVersion;
      return true;
    case OptionId::kFullscreen:
    case OptionId::kWindow:
      // Both options write the same field, so the later one wins: --fullscreen --window leaves
      // fullscreen false, which still overrides the settings file, unlike an empty value.
      result.fullscreen = id == OptionId::kFullscreen;
      break;
    case OptionId::kMute:
      result.muted = true;
      break;
    case OptionId::kReducedFlashing:
      result.reducedFlashing = true;
      break;
    default:
      break;
  }
  return false;
}

// Short options standing together after one "-", taken in order; true when one decided.
bool TakeLetters(const std::vector<OptionRow>& rows, std::string_view letters,
                 CommandLine& result) {
  for (const char letter : letters) {
    const auto row = std::find_if(rows.begin(), rows.end(),
                                  [letter](const OptionRow& r) { return r.letter == letter; });
    if (row == rows.end()) {
      // Letters are judged one at a time: "-hx" shows the help before x is looked at, while "-xh"
      // is an error.
      result = Error("unknown option " + Shown(std::string("-") + letter));
      return true;
    }
    if (TakeFlag(row->id, result)) {
      return true;
    }
  }
  return false;
}

}  // namespace

// Goes through the arguments once, gathering them into one result. A repeated option overwrites
// its earlier value, so --scale 2 --scale 3 gives 3.
CommandLine ParseCommandLine(const std::vector<std::string>& args, const PortCommandLine& port) {
  const std::vector<OptionRow> rows = Rows(port);
  CommandLine result;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    if (arg == "--") {
      // No operands are accepted, so "--" may only come last; whatever follows it is refused, even
      // if it looks like an option.
      if (i + 1 < args.size()) {
        return Error("unexpected argument " + Shown(args[i + 1]));
      }
      break;
    }
    // A lone "-" and an empty argument are treated as operands, so past this point there is at
    // least one character after the dash.
    if (!arg.starts_with("-") || arg.size() == 1) {
      return Error("unexpected argument " + Shown(arg));
    }
    if (!arg.starts_with("--")) {
      if (TakeLetters(rows, arg.substr(1), result)) {
        return result;
      }
      continue;
    }
    // Only the first "=" separates name from value: "--data-dir=a=b" gives the value "a=b". For
    // "--scale=3" it is at 7, so the name is the 5 characters from 2 on. The leading "--" keeps
    // equals - 2 from going below zero.
    const size_t equals = arg.find('=');
    std::string error;
    const OptionRow* option = FindOption(
        rows, arg.substr(2, equals == std::string_view::npos ? std::string_view::npos : equals - 2),
        error);
    if (option == nullptr) {
      return Error(error);
    }
    // Messages give the full name from the table, also when the user typed an abbreviation.
    const std::string named = "--" + std::string(option->name);
    if (option->valueName.empty()) {
      // Tests for the sign, not for text after it, so "--mute=" is refused too.
      if (equals != std::string_view::npos) {
        return Error("option " + named + " takes no value");
      }
      if (TakeFlag(option->id, result)) {
        return result;
      }
      continue;
    }
    std::string value;
    if (equals != std::string_view::npos) {
      value = std::string(arg.substr(equals + 1));
    } else if (i + 1 < args.size()) {
      // The next argument is taken whatever it looks like: "--data-dir --mute" names a folder
      // "--mute" and leaves the sound alone. Advancing i keeps the loop from reading it again as
      // an option.
      value = args[++i];
    } else {
      return Error("option " + named + " needs a value (" + std::string(option->valueName) + ")");
    }
    error = TakeValue(*option, value, result);
    if (!error.empty()) {
      return Error(error);
    }
    if (result.action != CommandLine::Action::kRun) {
      return result;
    }
  }
  return result;
}

ShellSettings WithCommandLine(ShellSettings settings, const CommandLine& commandLine) {
  settings.fullscreen = commandLine.fullscreen.value_or(settings.fullscreen);
  // Assigned only when given, since copying an empty option would wipe out the value from the
  // settings file.
  if (commandLine.scale) {
    settings.scale = commandLine.scale;
  }
  settings.muted = commandLine.muted.value_or(settings.muted);
  settings.language = commandLine.language.value_or(settings.language);
  if (commandLine.reducedFlashing) {
    settings.reducedFlashing = commandLine.reducedFlashing;
  }
  return settings;
}

std::string HelpText(const PortCommandLine& port) {
  // Each option's text starts in one column, as GNU tools line them up.
  constexpr size_t kTextColumn = 26;
  std::string help = std::string(port.usage) + "\n" +
                     "A figure lost in an ice cave walks 6000 m to the exit.\n"
                     "\n"
                     "Options override the settings file for this run:\n";
  for (const OptionRow& row : Rows(port)) {
    // Both beginnings are six characters wide, so the long names line up with or without a letter.
    std::string line = row.letter != '\0' ? std::string("  -") + row.letter + ", " : "      ";
    line += "--" + std::string(row.name);
    if (!row.valueName.empty()) {
      line += " " + std::string(row.valueName);
    }
    // An option too long for the column has its text on a line of its own below.
    if (line.size() + 2 > kTextColumn) {
      line += "\n";
      line += std::string(kTextColumn, ' ');
    }
    // Taking the larger size means resize only pads and never cuts. "--reduced-flashing" ends at
    // 24 and just fits with its two blanks; "--verify-replay FILE" ends at 26, so its text has
    // gone to a second line, already indented and longer than the column.
    line.resize(std::max(line.size(), kTextColumn), ' ');
    help += line + std::string(row.help) + "\n";
  }
  help +=
      "\n"
      "Keys:\n"
      "  Left, Right         walk\n"
      "  Space               jump\n"
      "  Up, Down, Enter     choose on the menu (or the mouse)\n"
      "  P, Esc              pause and resume a run; leave a replay\n"
      "  Space               fast-forward a replay, and back\n"
      "  M                   sound off and on\n"
      "  -, +                volume down, up\n";
  // Added as it stands, so the port's text must bring its own line ends or the controller line
  // would run on from it.
  help += port.keys;
  help +=
      "  Controller: d-pad and left stick walk, A jumps and chooses, Start pauses\n"
      "\n"
      "Files:\n";
  help += port.files;
  help +=
      "\n"
      "Exit status: 0 after a normal end, 1 when the game cannot start or this text\n"
      "cannot be written, 2 for a bad command line.\n";
  // Only the port's own rows are searched, as the shared tables hold no --verify-replay; a port
  // without it does not explain exit statuses it cannot give.
  if (std::any_of(port.options.begin(), port.options.end(),
                  [](const OptionRow& row) { return row.id == OptionId::kVerifyReplay; })) {
    help +=
        "--verify-replay: 0 for a genuine replay, 1 for one that does not match (changed,\n"
        "or recorded by another version), 2 for a file that is no replay.\n";
  }
  return help;
}

std::string VersionText(std::string_view version) {
  return "sorvane " + std::string(version) + "\n";
}

}  // namespace sorvane
