// The media-command parser: the vocabulary it reads, what it refuses, and quoted paths.
#include "toolkit/cue_command_parser.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace sorvane {
namespace {

using Verb = MediaCommand::Verb;

// One command text with the parse it must give; an empty optional means the parser must refuse the
// text.
struct ParseCase {
  std::string command;
  std::optional<MediaCommand> expected;
};

// The path defaults to empty, so for every verb but open the path comparison in the loop also
// checks that the parser left the path unset.
MediaCommand Cmd(Verb verb, std::string alias, std::string path = "") {
  MediaCommand c;
  c.verb = verb;
  c.alias = std::move(alias);
  c.path = std::move(path);
  return c;
}

// Keywords match in either case while an alias keeps its own: "SEEK Ice TO Start" must yield the
// alias "Ice". Inside quotes a doubled quote stands for one, so the four quotes in the second
// raw-string open are a path of a single quote character. A play parses to the same command with
// or without notify.
TEST(MediaCommandParser, ReadsTheVocabularyAndRefusesAnythingElse) {
  const std::vector<ParseCase> cases = {
      {"open \"/opt/s/sound/sorvane.wav\" alias ice",
       Cmd(Verb::kOpen, "ice", "/opt/s/sound/sorvane.wav")},
      {"open \"/home/a b/sound/x.wav\" alias ju-",
       Cmd(Verb::kOpen, "ju-", "/home/a b/sound/x.wav")},
      {R"(open "/q""uote/x.wav" alias hot)", Cmd(Verb::kOpen, "hot", "/q\"uote/x.wav")},
      {R"(open """" alias hot)", Cmd(Verb::kOpen, "hot", "\"")},
      {"open /plain/x.wav alias bomb", Cmd(Verb::kOpen, "bomb", "/plain/x.wav")},
      {"seek ice to start", Cmd(Verb::kSeekToStart, "ice")},
      {"play ice notify", Cmd(Verb::kPlay, "ice")},
      {"play ice", Cmd(Verb::kPlay, "ice")},
      {"stop ju-", Cmd(Verb::kStop, "ju-")},
      {"status ice mode", Cmd(Verb::kStatusMode, "ice")},
      {"close freeze", Cmd(Verb::kClose, "freeze")},
      {"  PLAY\tice   Notify ", Cmd(Verb::kPlay, "ice")},
      {"SEEK Ice TO Start", Cmd(Verb::kSeekToStart, "Ice")},
      // An unquoted path split at a blank no longer has the shape of an open.
      {"open /home/a b/x.wav alias ice", std::nullopt},
      {"open \"/a\" alias", std::nullopt},
      {"open \"/unterminated alias ice", std::nullopt},
      {"open \"/a\"b alias ice", std::nullopt},
      // Text glued to a closing quote would start the next word: refused, not read as an alias.
      {R"(open "/a"alias ice)", std::nullopt},
      {"open \"/a\" alias ice extra", std::nullopt},
      {"open \"/a\" type waveaudio alias ice", std::nullopt},
      {"pause ice", std::nullopt},
      {"resume ice", std::nullopt},
      {"", std::nullopt},
      {"   ", std::nullopt},
      {"play", std::nullopt},
      {"play ice wait", std::nullopt},
      {"seek ice to end", std::nullopt},
      {"seek ice", std::nullopt},
      {"status ice position", std::nullopt},
      {"status ice", std::nullopt},
      {"stop ice now", std::nullopt},
      {"close \"\"", std::nullopt},
  };
  for (const ParseCase& c : cases) {
    const std::optional<MediaCommand> parsed = ParseMediaCommand(c.command);
    // This has to be an ASSERT: once both sides agree, a parsed command guarantees that c.expected
    // holds a value too, and the dereferences below rely on that.
    ASSERT_EQ(parsed.has_value(), c.expected.has_value()) << c.command;
    if (parsed) {
      EXPECT_EQ(parsed->verb, c.expected->verb) << c.command;
      EXPECT_EQ(parsed->alias, c.expected->alias) << c.command;
      EXPECT_EQ(parsed->path, c.expected->path) << c.command;
    }
  }
}

// A round trip through QuoteMediaPath and SplitMediaTokens. The path holding its own quotes and
// "alias evil" must stay one token instead of ending early and supplying a second alias, and the
// empty path must still come back as an empty token, not vanish.
TEST(MediaCommandParser, AnyQuotedPathComesBackAsItWas) {
  const std::vector<std::string> paths = {
      "/opt/sorvane",
      "/home/a user/My Games",
      "/tmp/quo\"te",
      "\"\"",
      "/x\" alias evil \"",
      "/a\tb",
      "",
      "日本語/フォルダ",
  };
  for (const std::string& path : paths) {
    // Splitting is checked below ParseMediaCommand, so a failure here points at the quoting or the
    // tokens and not at the grammar of open.
    const auto tokens = SplitMediaTokens("open " + QuoteMediaPath(path) + " alias ice");
    ASSERT_TRUE(tokens.has_value()) << path;
    EXPECT_EQ(*tokens, (std::vector<std::string>{"open", path, "alias", "ice"})) << path;
  }
}

}  // namespace
}  // namespace sorvane
