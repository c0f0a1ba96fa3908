// Outside text in the program's messages (a path, an environment value, an argument): whatever
// bytes it holds, the line that shows it carries no terminal control, and says the same bytes
// the same way in every message.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "platform/common/command_line.h"
#include "platform/common/printable.h"
#include "platform/common/program.h"
#include "platform/common/shell_settings.h"
#include "platform/linux/linux_command_line.h"

namespace sorvane {
namespace {

// True when text holds a byte a terminal may act on: C0 controls but the line's end, DEL, and
// the C1 controls, in UTF-8 or as stray bytes.
bool HoldsControls(const std::string& text) {
  for (size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if ((byte < 0x20 && !(byte == '\n' && i + 1 == text.size())) || byte == 0x7F ||
        (byte >= 0x80 && byte < 0xC0)) {
      return true;  // a stray continuation byte is a C1 control to an 8-bit terminal
    }
    if (byte >= 0xC0) {
      const size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : 2;
      const bool c1 =
          byte == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) <= 0x9F;
      if (c1) {
        return true;
      }
      i += length - 1;
    }
  }
  return false;
}

TEST(OutsideText, ControlsAndBrokenUtf8AreWrittenOutAndTheRestKept) {
  struct Case {
    std::string text;
    std::string shown;
  };
  const std::vector<Case> cases = {
      {"/home/p/.config", "/home/p/.config"},
      {"氷の洞窟 é", "氷の洞窟 é"},
      {"\x1b]0;x\a\x1b[2J", R"(\x1B]0;x\x07\x1B[2J)"},
      {"a\rb\n\t", R"(a\x0Db\x0A\x09)"},
      {"\x7f", "\\x7F"},
      {"\xC2\x9B", "\\xC2\\x9B"},  // CSI in UTF-8
      {"\x9B"
       "1",
       "\\x9B"
       "1"},                                // a stray byte: CSI to an 8-bit terminal
      {"\xE6\xB0", "\\xE6\\xB0"},           // a character cut short
      {"\xC0\xAF", "\\xC0\\xAF"},           // an overlong '/'
      {"\xED\xA0\x80", R"(\xED\xA0\x80)"},  // a surrogate
      {std::string("a\0b", 3), "a\\x00b"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Printable(c.text), c.shown) << ::testing::PrintToString(c.text);
  }
}

TEST(OutsideText, NoMessageCarriesTheControlsOfWhatItShows) {
  const std::vector<std::string> hostile = {
      "\x1b]0;x\a\x1b[2J",              // a title change and a clear
      "a\rb\nc\td",                     // line breaks and a tab
      std::string("\x7f\x9b") + "31m",  // DEL and an 8-bit CSI
      std::string("\xC2\x9B") + "31m",  // the same CSI in UTF-8
      "氷の洞窟/\x1b[5m",               // Japanese stays, the blink goes
  };
  struct Message {
    const char* name;
    std::function<std::string(const std::string&)> line;
  };
  const std::vector<Message> messages = {
      {"--data-dir that is no folder",
       [](const std::string& path) {
         CommandLine commandLine;
         commandLine.dataDir = path;
         // A stream of its own rather than a captured stderr, which Node's runtime does not give.
         std::FILE* err = std::tmpfile();
         if (err == nullptr) {
           return std::string("no temporary file");
         }
         AnswerCommandLine(
             commandLine, kLinuxCommandLine, [](const std::string&) { return false; }, stdout, err);
         std::string said(static_cast<size_t>(std::max(0L, std::ftell(err))), '\0');
         std::rewind(err);
         said.resize(std::fread(said.data(), 1, said.size(), err));
         std::fclose(err);
         return said;
       }},
      {"an option's value",
       [](const std::string& value) {
         return ParseCommandLine({"--scale", value}, kLinuxCommandLine).error + "\n";
       }},
      {"a settings file refused",
       [](const std::string& path) {
         return ReadSettings(StoredFile{StoredFile::Kind::kOther, false, "", false}, path).error +
                "\n";
       }},
  };
  for (const Message& message : messages) {
    for (const std::string& text : hostile) {
      const std::string line = message.line(text);
      EXPECT_FALSE(HoldsControls(line)) << message.name << ": " << ::testing::PrintToString(line);
      EXPECT_EQ(line.find('\n'), line.size() - 1) << message.name;
      EXPECT_NE(line.find(Printable(text)), std::string::npos) << message.name << ": " << line;
    }
  }
}

}  // namespace
}  // namespace sorvane
