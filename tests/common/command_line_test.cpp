// Command lines to their action, their one error line and the settings they put over the file's;
// each port's own rows and help; a help or version that cannot be written.
#include "platform/common/command_line.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/common/program.h"
#include "platform/linux/linux_command_line.h"
#include "platform/web/page_command_line.h"
#include "platform/win32/win32_command_line.h"

namespace sorvane {
namespace {

using Action = CommandLine::Action;

// Binds the Linux rows for the tests that look at parsing itself; tests about the differences
// between ports call ParseCommandLine with the rows they mean.
CommandLine Parse(const std::vector<std::string>& args) {
  return ParseCommandLine(args, kLinuxCommandLine);
}

TEST(CommandLine, ActionsAndErrorsInOrder) {
  // The expected error is only searched for within the line, so a row may give just the part that
  // matters, as "invalid value" does for the twenty-digit scale.
  struct Case {
    std::vector<std::string> args;
    Action action;
    std::string error;  // expected in the line, when an error
  };
  // Arguments are judged from left to right and the first that decides ends the parse. So "-hx"
  // shows help without reaching the unknown x, while "-xh" fails on x before it sees h. After "--"
  // nothing counts as an option any more, which turns "--help" into an unexpected argument.
  const std::vector<Case> cases = {
      {{}, Action::kRun, ""},
      {{"--help"}, Action::kShowHelp, ""},
      {{"--he"}, Action::kShowHelp, ""},  // an unambiguous prefix
      {{"--version"}, Action::kShowVersion, ""},
      {{"--mute", "--version", "--bogus"}, Action::kShowVersion, ""},  // the first that decides
      {{"--bogus", "--help"}, Action::kError, "unknown option '--bogus'"},
      {{"-x"}, Action::kError, "unknown option '-x'"},
      {{"-h"}, Action::kShowHelp, ""},
      {{"-V"}, Action::kShowVersion, ""},
      {{"--mute", "-V", "--bogus"}, Action::kShowVersion, ""},
      {{"-hV"}, Action::kShowHelp, ""},  // short options together, the first that decides
      {{"-Vh"}, Action::kShowVersion, ""},
      {{"-hx"}, Action::kShowHelp, ""},
      {{"-xh"}, Action::kError, "unknown option '-x'"},
      {{"-v"}, Action::kError, "unknown option '-v'"},
      {{"-H"}, Action::kError, "unknown option '-H'"},
      {{"game.ini"}, Action::kError, "unexpected argument 'game.ini'"},
      {{"-"}, Action::kError, "unexpected argument '-'"},
      {{"--", "--help"}, Action::kError, "unexpected argument '--help'"},
      {{"--mute", "--"}, Action::kRun, ""},
      {{"--"}, Action::kRun, ""},
      {{"--red"}, Action::kRun, ""},                          // --reduced-flashing
      {{"--re"}, Action::kError, "ambiguous option '--re'"},  // --reduced-flashing, --replay
      {{"--replay"}, Action::kError, "option --replay needs a value (FILE)"},
      {{"--replay="}, Action::kError, "invalid value '' for --replay"},
      {{"--replay", "a.replay"}, Action::kRun, ""},  // watched, then the game as ever
      {{"--replay", "a.replay", "--verify-replay", "b.replay"}, Action::kVerifyReplay, ""},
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
    // Joins the arguments only to label a failed row; the row without arguments gets an empty
    // label.
    std::string shown;
    for (const std::string& arg : c.args) {
      shown += arg + " ";
    }
    const CommandLine parsed = ParseCommandLine(c.args, kLinuxCommandLine);
    EXPECT_EQ(parsed.action, c.action) << shown;
    // An error has to fit one line on stderr, whatever was typed. The value "ja", line feed, "xx"
    // puts that to the test: its line feed must come back as the four characters \x0A, or the
    // search for a line end below finds it.
    if (c.action == Action::kError) {
      EXPECT_NE(parsed.error.find(c.error), std::string::npos) << shown << ": " << parsed.error;
      EXPECT_TRUE(parsed.error.starts_with("sorvane: ")) << parsed.error;
      EXPECT_EQ(parsed.error.find('\n'), std::string::npos) << "one line: " << parsed.error;
    } else {
      // Compared whole rather than searched, because an empty text is found in every string and a
      // stray message would go unnoticed.
      EXPECT_EQ(parsed.error, "") << shown;
    }
  }
}

// A prefix counts once it fits a single option. "--re" is refused in the table above because two
// options share it, but one more letter settles it: "--rep" can only be --replay, also with its
// value attached by an equals sign.
TEST(CommandLine, AbbreviationsStandForTheirOption) {
  EXPECT_EQ(Parse({"--f"}).fullscreen, true);
  EXPECT_EQ(Parse({"--m"}).muted, true);
  EXPECT_EQ(Parse({"--d", "/tmp"}).dataDir, "/tmp");
  EXPECT_EQ(Parse({"--rep=best.replay"}).watchFile, "best.replay");
  EXPECT_EQ(Parse({"--rep=best.replay"}).replayFile, "");  // not the file --verify-replay checks
  // No option begins with "--x", and "--=1" names none.
  EXPECT_EQ(Parse({"--x"}).action, Action::kError);
  // The name before the equals sign is empty here, and an empty text is a prefix of every option,
  // so it must not pass for an abbreviation.
  EXPECT_EQ(Parse({"--=1"}).action, Action::kError);
}

TEST(CommandLine, ValuesAndTheLastOfTwoWins) {
  // Two pairs contradict each other, and the later one holds: --window undoes --fullscreen, and 2
  // replaces 4. The --data-dir between them takes the next argument as its value, so "--mute"
  // becomes the folder and muting stays unset.
  const CommandLine parsed = Parse({"--fullscreen", "--scale", "4", "--lang=en", "--window",
                                    "--data-dir", "--mute", "--reduced-flashing", "--scale=2"});
  // Stops the test on a failed parse, so that the report shows the parser's own line instead of a
  // string of wrong fields.
  ASSERT_EQ(parsed.action, Action::kRun) << parsed.error;
  EXPECT_EQ(parsed.fullscreen, false);
  EXPECT_EQ(parsed.scale, 2);
  EXPECT_EQ(parsed.language, Language::kEnglish);
  EXPECT_EQ(parsed.dataDir, "--mute");  // a value is taken as it is, even one like an option
  EXPECT_EQ(parsed.muted, std::nullopt);
  EXPECT_EQ(parsed.reducedFlashing, true);
}

TEST(CommandLine, OverridesOnlyWhatItSets) {
  // The fields that the second command line below sets start out with other values here
  // (fullscreen on, scale 5, sound on, English), so an override that did nothing could not pass.
  ShellSettings file;
  file.fullscreen = true;
  file.scale = 5;
  file.volume = 30;
  file.muted = false;
  file.language = Language::kEnglish;
  file.reducedFlashing = true;

  // With no options the file's settings come back unchanged. That needs an option that was not
  // given to differ from one that is off; otherwise fullscreen and reducedFlashing, both true
  // here, would be lost.
  EXPECT_EQ(WithCommandLine(file, Parse({})), file);

  const ShellSettings over =
      WithCommandLine(file, Parse({"--window", "--scale=2", "--mute", "--lang=ja"}));
  EXPECT_FALSE(over.fullscreen);
  EXPECT_EQ(over.scale, 2);
  EXPECT_TRUE(over.muted);
  EXPECT_EQ(over.language, Language::kJapanese);
  EXPECT_EQ(over.volume, 30);             // no option sets it
  EXPECT_EQ(over.reducedFlashing, true);  // no option turns it off
}

TEST(CommandLine, EachPortTakesTheSharedOptionsAndItsOwn) {
  struct Case {
    const char* port;
    // A reference, not a copy: what a row names must outlive the table of cases, as the ports' own
    // tables do.
    const PortCommandLine& rows;
    std::vector<std::string> args;
    Action action;
    std::string error;  // expected in the line, when an error
  };
  // The same argument can end differently by port. "--f" runs on Linux as short for --fullscreen,
  // but the page has no option starting that way, so there it is unknown, while "--he" still finds
  // the shared --help.
  const std::vector<Case> cases = {
      {"linux",
       kLinuxCommandLine,
       {"--scale=2", "--data-dir", "/tmp", "--window"},
       Action::kRun,
       ""},
      {"win32",
       kWin32CommandLine,
       {"--scale=2", "--data-dir", "C:\\", "--fullscreen"},
       Action::kRun,
       ""},
      {"win32", kWin32CommandLine, {"-V"}, Action::kShowVersion, ""},
      {"page", kPageCommandLine, {"--lang=en", "--mute", "--reduced-flashing"}, Action::kRun, ""},
      {"page", kPageCommandLine, {"--he"}, Action::kShowHelp, ""},
      // The page chooses scale and fullscreen itself, and keeps the score in its storage.
      {"page", kPageCommandLine, {"--scale=2"}, Action::kError, "unknown option '--scale'"},
      {"page", kPageCommandLine, {"--f"}, Action::kError, "unknown option '--f'"},
      {"page", kPageCommandLine, {"--data-dir=/tmp"}, Action::kError, "unknown option"},
      {"page", kPageCommandLine, {"--window"}, Action::kError, "unknown option '--window'"},
  };
  for (const Case& c : cases) {
    const CommandLine parsed = ParseCommandLine(c.args, c.rows);
    // The label takes the first argument, so each row of this table needs at least one; front() of
    // an empty vector is undefined.
    EXPECT_EQ(parsed.action, c.action) << c.port << " " << c.args.front();
    EXPECT_NE(parsed.error.find(c.error), std::string::npos) << c.port << ": " << parsed.error;
  }
}

TEST(CommandLine, EachPortsHelpListsItsOptionsAndKeysAndNamesItsOwnFilePlaces) {
  struct Case {
    const char* port;
    const PortCommandLine& rows;
    std::vector<std::string> names;  // each somewhere in the help
    std::vector<std::string> never;  // none of them in it
  };
  // The spaces are part of the check: options without a short form are indented by six, and two
  // spaces part a name from its text. "--reduced-flashing" just fits, since 6 + 18 + 2 = 26 is the
  // column where the texts start.
  const std::vector<std::string> shared = {"  -h, --help  ",
                                           "  -V, --version  ",
                                           "      --mute  ",
                                           "      --lang LANG  ",
                                           "      --reduced-flashing  ",
                                           "P, Esc",
                                           "M ",
                                           "-, +",
                                           "Start pauses",
                                           "settings.ini",
                                           "sorvane.ini"};
  // The second list of each row keeps the ports apart: no help may name another port's folders,
  // nor the page's help an option or key that the page does not have.
  const std::vector<Case> cases = {
      {"linux",
       kLinuxCommandLine,
       {"Usage: sorvane [OPTION]...\n", "      --fullscreen  ", "      --window  ",
        "      --scale N  ", "      --data-dir DIR  ", "F11, Alt+Enter",
        "$XDG_CONFIG_HOME/sorvane/settings.ini", "~/.config", "$XDG_DATA_HOME/sorvane/sorvane.ini",
        "~/.local/share"},
       {"APPDATA", "sorvane.exe", "local storage"}},
      {"win32",
       kWin32CommandLine,
       {"Usage: sorvane [OPTION]...\n", "      --fullscreen  ", "      --scale N  ",
        "      --data-dir DIR  ", "F11, Alt+Enter", "beside sorvane.exe", "%APPDATA%\\Sorvane"},
       {"XDG", "~/", "local storage"}},
      {"page",
       kPageCommandLine,
       {"?lang=en&mute", "F, Alt+Enter", "local storage"},
       {"--fullscreen", "--window", "--scale", "--data-dir", "F11", "XDG", "~/", "APPDATA"}},
  };
  for (const Case& c : cases) {
    const std::string help = HelpText(c.rows);
    std::vector<std::string> names = shared;
    names.insert(names.end(), c.names.begin(), c.names.end());
    for (const std::string& name : names) {
      EXPECT_NE(help.find(name), std::string::npos) << c.port << " lacks " << name << "\n" << help;
    }
    for (const std::string& name : c.never) {
      EXPECT_EQ(help.find(name), std::string::npos) << c.port << " names " << name;
    }
    // Every option's text starts in one column (on a line of its own below an option too long
    // for it), and every line fits 80 of them.
    size_t start = 0;
    bool textBelow = false;
    // Visits each line that ends in a line feed. The step must move start first, because the
    // search for the next end begins there.
    for (size_t end = help.find('\n'); end != std::string::npos;
         start = end + 1, end = help.find('\n', start)) {
      const std::string line = help.substr(start, end - start);
      EXPECT_LE(line.size(), 80U) << c.port << ": " << line;
      // Tested before the option check, since this line belongs to the option above it and holds
      // only that option's text.
      if (textBelow) {
        EXPECT_EQ(line.find_first_not_of(' '), 26U) << c.port << ": " << line;
        textBelow = false;
      } else if (line.starts_with("      --") || line.find(", --") == 4) {
        // Both forms of an option line have the long name at index 6, so searching from there
        // skips the indent and finds the gap after the name. Without a gap the text may stand
        // below only if the line has 25 characters or more; a shorter one goes on to the column
        // check and fails there, as no text is found.
        textBelow = line.find("  ", 6) == std::string::npos && line.size() + 2 > 26U;
        if (!textBelow) {
          // The inner search finds where the gap begins and the outer one the first character
          // after it: for "  -h, --help" the gap begins at 12 and the text must begin at 26.
          EXPECT_EQ(line.find_first_not_of(' ', line.find("  ", 6)), 26U) << c.port << ": " << line;
        }
      }
    }
  }
  EXPECT_EQ(VersionText("1.05"), "sorvane 1.05\n");
}

// A help or version that does not reach its reader fails with one line on err, as GNU tools do:
// a stream that refuses every write, and (where there is one) a device that is always full.
TEST(AnswerCommandLine, AHelpOrVersionThatCannotBeWrittenFails) {
  // What makes this file refuse writes is the mode "r" it is opened with, not its permissions, so
  // the test also holds for a user who may write anywhere.
  const std::filesystem::path readOnly =
      std::filesystem::temp_directory_path() / "sorvane_command_line_test_read_only";
  // The temporary stream creates the file and closes it within this statement; fopen with "r"
  // needs it to exist.
  std::ofstream(readOnly) << "";
  std::vector<std::pair<std::string, std::string>> streams = {{readOnly.string(), "r"}};
  // This device opens normally and reports that it is full only when data reaches it. A short text
  // can sit in the stream's buffer until a flush, so a failure that shows up that late is covered
  // too.
  if (std::filesystem::exists("/dev/full")) {
    streams.emplace_back("/dev/full", "w");
  }
  const auto noFolder = [](const std::string&) { return false; };
  for (const auto& [path, mode] : streams) {
    for (const char* option : {"--help", "--version"}) {
      std::FILE* out = std::fopen(path.c_str(), mode.c_str());
      std::FILE* err = std::tmpfile();
      ASSERT_NE(out, nullptr) << path;
      ASSERT_NE(err, nullptr);
      const std::optional<int> status = AnswerCommandLine(
          ParseCommandLine({option}, kLinuxCommandLine), kLinuxCommandLine, noFolder, out, err);
      // A stream open for both writing and reading needs a repositioning between the two, and the
      // message has to be read from its start.
      std::rewind(err);
      std::string said(200, '\0');
      said.resize(std::fread(said.data(), 1, said.size(), err));
      std::fclose(out);
      std::fclose(err);
      // The status is optional, so an answer of none fails here just as a success would.
      EXPECT_EQ(status, EXIT_FAILURE) << path << " " << option;
      EXPECT_TRUE(said.starts_with("sorvane: write error")) << path << ": " << said;
      // The first line feed must also be the last character. For an empty text both sides would be
      // npos and agree, so it is the prefix check above that demands a message.
      EXPECT_EQ(said.find('\n'), said.size() - 1) << "one line: " << said;
    }
  }
  // Where the text got through, the answer is a success and err stays empty.
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  ASSERT_NE(out, nullptr);
  ASSERT_NE(err, nullptr);
  EXPECT_EQ(AnswerCommandLine(ParseCommandLine({"-h"}, kWin32CommandLine), kWin32CommandLine,
                              noFolder, out, err),
            EXIT_SUCCESS);
  // The position in each stream tells how much was written: something on out, nothing on err.
  EXPECT_GT(std::ftell(out), 0);
  EXPECT_EQ(std::ftell(err), 0);
  std::fclose(out);
  std::fclose(err);
  // Removed only after the loop has closed its streams on it, since Windows does not delete a file
  // that is still open this way.
  std::filesystem::remove(readOnly);
}

}  // namespace
}  // namespace sorvane
