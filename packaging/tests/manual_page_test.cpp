// The manual page says what the program's own --help says: every option, every key, the version.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/common/command_line.h"
#include "platform/linux/linux_command_line.h"

namespace {

// The page's text with the troff escapes that the options and keys use turned into what man
// shows: "\-" a hyphen, the font changes dropped.
std::string PageText() {
  std::ifstream in(SORVANE_MANUAL_PAGE);
  std::stringstream raw;
  raw << in.rdbuf();
  const std::string troff = raw.str();
  std::string text;
  for (size_t i = 0; i < troff.size(); ++i) {
    if (troff[i] == '\\' && i + 1 < troff.size()) {
      if (troff[i + 1] == '-') {
        text += '-';
        ++i;
        continue;
      }
      if (troff[i + 1] == 'f' && i + 2 < troff.size()) {
        i += 2;
        continue;
      }
    }
    text += troff[i];
  }
  return text;
}

// The lines of one block of the help text: those after the line `heading` up to a blank line.
std::vector<std::string> HelpBlock(const std::string& heading) {
  std::istringstream help(sorvane::HelpText(sorvane::kLinuxCommandLine));
  std::vector<std::string> lines;
  bool inside = false;
  for (std::string line; std::getline(help, line);) {
    if (inside && line.empty()) {
      break;
    }
    if (inside) {
      lines.push_back(line);
    }
    inside = inside || line == heading;
  }
  return lines;
}

// The names of a help line's option ("-h" and "--help" of "  -h, --help   show ...", "--scale"
// of "      --scale N   show ...").
std::vector<std::string> OptionNames(const std::string& line) {
  std::vector<std::string> names;
  size_t start = line.find_first_not_of(' ');
  if (line.compare(start, 1, "-") == 0 && line.compare(start + 2, 2, ", ") == 0) {
    names.push_back(line.substr(start, 2));
    start += 4;
  }
  names.push_back(line.substr(start, line.find(' ', start) - start));
  return names;
}

// A manual-page item as `.B name` or `.BR name ", " other`: the name set in bold on its own.
bool HasBoldItem(const std::string& page, const std::string& name) {
  return page.find(".B " + name + "\n") != std::string::npos ||
         page.find(".BI " + name + " ") != std::string::npos ||
         page.find(".BR " + name + " ") != std::string::npos ||
         page.find(" \", \" " + name + "\n") != std::string::npos ||
         page.find(" \", \" " + name + " ") != std::string::npos;
}

TEST(ManualPage, DescribesEveryOptionOfTheHelp) {
  const std::string page = PageText();
  const std::vector<std::string> options =
      HelpBlock("Options override the settings file for this run:");
  ASSERT_GE(options.size(), 9U) << "the help text's options block was not found";
  for (const std::string& line : options) {
    if (line.find_first_not_of(' ') == 26) {
      continue;  // the text of an option too long for its line, below it
    }
    for (const std::string& option : OptionNames(line)) {
      ASSERT_TRUE(option.starts_with("-")) << line;
      EXPECT_TRUE(HasBoldItem(page, option)) << option << " has no item in the manual page";
    }
  }
}

TEST(ManualPage, DescribesEveryKeyOfTheHelp) {
  const std::string page = PageText();
  const std::string keys =
      page.substr(page.find(".SH KEYS"), page.find(".SH FILES") - page.find(".SH KEYS"));
  const std::vector<std::string> lines = HelpBlock("Keys:");
  ASSERT_GE(lines.size(), 7U) << "the help text's keys block was not found";
  for (const std::string& line : lines) {
    const size_t start = line.find_first_not_of(' ');
    const std::string names = line.substr(start, line.find("  ", start) - start);
    if (names.starts_with("Controller:")) {
      for (const char* part : {"d-pad", "left stick", "A button", "Start"}) {
        EXPECT_NE(keys.find(part), std::string::npos) << "the controller's " << part;
      }
      continue;
    }
    std::istringstream list(names);
    for (std::string key; std::getline(list, key, ',');) {
      key.erase(0, key.find_first_not_of(' '));
      EXPECT_TRUE(HasBoldItem(keys, key)) << "key " << key << " has no item under KEYS";
    }
  }
}

TEST(ManualPage, NamesTheVersionTheProgramPrints) {
  const std::string page = PageText();
  std::string version = sorvane::VersionText(SORVANE_VERSION);
  version.pop_back();  // the newline
  EXPECT_NE(page.find(".TH SORVANE 6 "), std::string::npos);
  EXPECT_NE(page.find('"' + version + '"'), std::string::npos) << version;
}

}  // namespace
