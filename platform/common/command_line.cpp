// Option parsing by a table of long options, the usage text, and the options put over the
// settings file's values.
#include "platform/common/command_line.h"

#include <array>
#include <charconv>

#include "platform/common/printable.h"

namespace sorvane {
namespace {

enum class OptionId {
  kHelp,
  kVersion,
  kFullscreen,
  kWindow,
  kScale,
  kMute,
  kLang,
  kReducedFlashing,
  kDataDir,
};

struct Option {
  std::string_view name;  // without the leading "--"
  OptionId id;
  std::string_view valueName;  // empty for an option that takes no value
};

constexpr std::array<Option, 9> kOptions = {{
    {"help", OptionId::kHelp, ""},
    {"version", OptionId::kVersion, ""},
    {"fullscreen", OptionId::kFullscreen, ""},
    {"window", OptionId::kWindow, ""},
    {"scale", OptionId::kScale, "N"},
    {"mute", OptionId::kMute, ""},
    {"lang", OptionId::kLang, "LANG"},
    {"reduced-flashing", OptionId::kReducedFlashing, ""},
    {"data-dir", OptionId::kDataDir, "DIR"},
}};

// Arguments are quoted in messages, their controls written out.
std::string Shown(std::string_view text) { return "'" + Printable(text) + "'"; }

CommandLine Error(const std::string& message) {
  CommandLine result;
  result.action = CommandLine::Action::kError;
  result.error = "sorvane: " + message + " (see sorvane --help)";
  return result;
}

// The option a name (possibly abbreviated) stands for; an error message when none or several.
const Option* FindOption(std::string_view name, std::string& error) {
  const Option* found = nullptr;
  int matches = 0;
  for (const Option& option : kOptions) {
    if (option.name == name) {
      return &option;
    }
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
std::string TakeValue(const Option& option, const std::string& value, CommandLine& result) {
  const std::string named = "--" + std::string(option.name);
  switch (option.id) {
    case OptionId::kScale: {
      int scale = 0;
      const char* end = value.data() + value.size();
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
    default:
      return "";
  }
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
  CommandLine result;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    if (arg == "--") {
      if (i + 1 < args.size()) {
        return Error("unexpected argument " + Shown(args[i + 1]));
      }
      break;
    }
    if (!arg.starts_with("--")) {
      return Error(arg.starts_with("-") && arg.size() > 1 ? "unknown option " + Shown(arg)
                                                          : "unexpected argument " + Shown(arg));
    }
    const size_t equals = arg.find('=');
    std::string error;
    const Option* option = FindOption(
        arg.substr(2, equals == std::string_view::npos ? std::string_view::npos : equals - 2),
        error);
    if (option == nullptr) {
      return Error(error);
    }
    const std::string named = "--" + std::string(option->name);
    if (option->valueName.empty()) {
      if (equals != std::string_view::npos) {
        return Error("option " + named + " takes no value");
      }
    } else {
      std::string value;
      if (equals != std::string_view::npos) {
        value = std::string(arg.substr(equals + 1));
      } else if (i + 1 < args.size()) {
        value = args[++i];
      } else {
        return Error("option " + named + " needs a value (" + std::string(option->valueName) + ")");
      }
      error = TakeValue(*option, value, result);
      if (!error.empty()) {
        return Error(error);
      }
      continue;
    }
    switch (option->id) {
      case OptionId::kHelp:
        result.action = CommandLine::Action::kShowHelp;
        return result;
      case OptionId::kVersion:
        result.action = CommandLine::Action::kShowVersion;
        return result;
      case OptionId::kFullscreen:
        result.fullscreen = true;
        break;
      case OptionId::kWindow:
        result.fullscreen = false;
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
  }
  return result;
}

ShellSettings WithCommandLine(ShellSettings settings, const CommandLine& commandLine) {
  settings.fullscreen = commandLine.fullscreen.value_or(settings.fullscreen);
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

std::string HelpText() {
  return "Usage: sorvane [OPTION]...\n"
         "A figure lost in an ice cave walks 6000 m to the exit.\n"
         "\n"
         "Options override the settings file for this run:\n"
         "      --fullscreen        fill the screen\n"
         "      --window            play in a window\n"
         "      --scale N           show each game pixel as N x N pixels (1 to 16)\n"
         "      --mute              start with the sound off\n"
         "      --lang LANG         texts in ja (Japanese, the default) or en (English)\n"
         "      --reduced-flashing  the explosion fades slowly instead of flashing\n"
         "      --data-dir DIR      keep the high-score file in DIR\n"
         "      --help              show this help and exit\n"
         "      --version           show the version and exit\n"
         "\n"
         "Keys:\n"
         "  Left, Right         walk\n"
         "  Space               jump\n"
         "  Up, Down, Enter     choose on the menu (or the mouse)\n"
         "  P, Esc              pause and resume a run\n"
         "  M                   sound off and on\n"
         "  -, +                volume down, up\n"
         "  F11, Alt+Enter      fullscreen or window\n"
         "  Controller: d-pad and left stick walk, A jumps and chooses, Start pauses\n"
         "\n"
         "Files:\n"
         "  $XDG_CONFIG_HOME/sorvane/settings.ini (by default in ~/.config)\n"
         "      fullscreen, scale, volume, mute, language and reduced flashing; the game\n"
         "      writes it when they change in play (keys M, -, +, F11)\n"
         "  $XDG_DATA_HOME/sorvane/sorvane.ini (by default in ~/.local/share)\n"
         "      the high score of an installed game; a game run from its own folder keeps\n"
         "      it beside itself, and --data-dir DIR keeps it in DIR\n"
         "\n"
         "Exit status: 0 after a normal end, 1 when the game cannot start, 2 for a bad\n"
         "command line.\n";
}

std::string VersionText(std::string_view version) {
  return "sorvane " + std::string(version) + "\n";
}

}  // namespace sorvane
