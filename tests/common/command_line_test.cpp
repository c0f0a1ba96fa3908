// Command lines to their action, their one error line and the settings they put over the file's.
#include "platform/common/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sorvane {
namespace {

using Action = CommandLine::Action;

TEST(CommandLine, ActionsAndErrorsInOrder) {
  struct Case {
    std::vector<std::string> args;
    Action action;
    std::string error;  // expected in the line, when an error
  };
  const std::vector<Case> cases = {
      {{}, Action::kRun, ""},
      {{"--help"}, Action::kShowHelp, ""},
      {{"--he"}, Action::kShowHelp, ""},  // an unambiguous prefix
      {{"--version"}, Action::kShowVersion, ""},
      {{"--mute", "--version", "--bogus"}, Action::kShowVersion, ""},  // the first that decides
      {{"--bogus", "--help"}, Action::kError, "unknown option '--bogus'"},
      {{"-x"}, Action::kError, "unknown option '-x'"},
      {{"-h"}, Action::kError, "unknown option '-h'"},
      {{"game.ini"}, Action::kError, "unexpected argument 'game.ini'"},
      {{"-"}, Action::kError, "unexpected argument '-'"},
      {{"--", "--help"}, Action::kError, "unexpected argument '--help'"},
      {{"--mute", "--"}, Action::kRun, ""},
      {{"--"}, Action::kRun, ""},
      {{"--re"}, Action::kRun, ""},  // --reduced-flashing
      {{"--scale"}, Action::kError, "option --scale needs a value (N)"},
      {{"--scale", "0"}, Action::kError, "invalid value '0' for --scale"},
      {{"--scale=17"}, Action::kError, "invalid value '17' for --scale"},
      {{"--scale=3x"}, Action::kError, "invalid value '3x' for --scale"},
      {{"--scale="}, Action::kError, "invalid value '' for --scale"},
      {{"--scale", "-1"}, Action::kError, "invalid value '-1' for --scale"},
      {{"--scale", "99999999999999999999"}, Action::kError, "invalid value"},
      {{"--lang", "fr"}, Action::kError, "invalid value 'fr' for --lang: ja or en"},
      {{"--lang=EN"}, Action::kError, "invalid value 'EN' for --lang"},
      {{"--lang"}, Action::kError, "option --lang needs a value (LANG)"},
      {{"--data-dir="}, Action::kError, "invalid value '' for --data-dir"},
      {{"--mute=yes"}, Action::kError, "option --mute takes no value"},
      {{"--help=1"}, Action::kError, "option --help takes no value"},
      {{"--f"}, Action::kRun, ""},  // only --fullscreen starts so
      {{"--lang", "ja\nxx"}, Action::kError, "invalid value 'ja\\x0Axx' for --lang"},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (const std::string& arg : c.args) {
      shown += arg + " ";
    }
    const CommandLine parsed = ParseCommandLine(c.args);
    EXPECT_EQ(parsed.action, c.action) << shown;
    if (c.action == Action::kError) {
      EXPECT_NE(parsed.error.find(c.error), std::string::npos) << shown << ": " << parsed.error;
      EXPECT_TRUE(parsed.error.starts_with("sorvane: ")) << parsed.error;
      EXPECT_EQ(parsed.error.find('\n'), std::string::npos) << "one line: " << parsed.error;
    } else {
      EXPECT_EQ(parsed.error, "") << shown;
    }
  }
}

TEST(CommandLine, AbbreviationsStandForTheirOption) {
  EXPECT_EQ(ParseCommandLine({"--f"}).fullscreen, true);
  EXPECT_EQ(ParseCommandLine({"--m"}).muted, true);
  EXPECT_EQ(ParseCommandLine({"--d", "/tmp"}).dataDir, "/tmp");
  // No option begins with "--x", and "--=1" names none.
  EXPECT_EQ(ParseCommandLine({"--x"}).action, Action::kError);
  EXPECT_EQ(ParseCommandLine({"--=1"}).action, Action::kError);
}

TEST(CommandLine, ValuesAndTheLastOfTwoWins) {
  const CommandLine parsed =
      ParseCommandLine({"--fullscreen", "--scale", "4", "--lang=en", "--window", "--data-dir",
                        "--mute", "--reduced-flashing", "--scale=2"});
  ASSERT_EQ(parsed.action, Action::kRun) << parsed.error;
  EXPECT_EQ(parsed.fullscreen, false);
  EXPECT_EQ(parsed.scale, 2);
  EXPECT_EQ(parsed.language, Language::kEnglish);
  EXPECT_EQ(parsed.dataDir, "--mute");  // a value is taken as it is, even one like an option
  EXPECT_EQ(parsed.muted, std::nullopt);
  EXPECT_EQ(parsed.reducedFlashing, true);
}

TEST(CommandLine, OverridesOnlyWhatItSets) {
  ShellSettings file;
  file.fullscreen = true;
  file.scale = 5;
  file.volume = 30;
  file.muted = false;
  file.language = Language::kEnglish;
  file.reducedFlashing = true;

  EXPECT_EQ(WithCommandLine(file, ParseCommandLine({})), file);

  const ShellSettings over =
      WithCommandLine(file, ParseCommandLine({"--window", "--scale=2", "--mute", "--lang=ja"}));
  EXPECT_FALSE(over.fullscreen);
  EXPECT_EQ(over.scale, 2);
  EXPECT_TRUE(over.muted);
  EXPECT_EQ(over.language, Language::kJapanese);
  EXPECT_EQ(over.volume, 30);             // no option sets it
  EXPECT_EQ(over.reducedFlashing, true);  // no option turns it off
}

TEST(CommandLine, HelpListsEveryOptionAndShellKey) {
  const std::string help = HelpText();
  EXPECT_TRUE(help.starts_with("Usage: sorvane [OPTION]...\n"));
  for (const char* item : {"--fullscreen", "--window", "--scale N", "--mute", "--lang LANG",
                           "--reduced-flashing", "--data-dir DIR", "--help", "--version", "P, Esc",
                           "M ", "-, +", "Start pauses", "settings.ini"}) {
    EXPECT_NE(help.find(item), std::string::npos) << item;
  }
  EXPECT_EQ(VersionText("1.05"), "sorvane 1.05\n");
}

}  // namespace
}  // namespace sorvane
