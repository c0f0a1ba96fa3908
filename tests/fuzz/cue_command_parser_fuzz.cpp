// Fuzzes the media-command parser: a command means only what its tokens say, a parsed command
// written out again parses the same, and any text quoted as a path comes back exactly.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tests/fuzz/fuzz_check.h"
#include "toolkit/cue_command_parser.h"

namespace sorvane::fuzz {
namespace {

using Verb = MediaCommand::Verb;

bool Same(const std::optional<MediaCommand>& a, const std::optional<MediaCommand>& b) {
  if (!a || !b) {
    return a.has_value() == b.has_value();
  }
  return a->verb == b->verb && a->alias == b->alias && a->path == b->path;
}

// The command with its alias and path quoted, so that nothing in them can change its shape.
std::string Render(const MediaCommand& c) {
  const std::string alias = QuoteMediaPath(c.alias);
  switch (c.verb) {
    case Verb::kOpen:
      return "open " + QuoteMediaPath(c.path) + " alias " + alias;
    case Verb::kSeekToStart:
      return "seek " + alias + " to start";
    case Verb::kPlay:
      return "play " + alias + " notify";
    case Verb::kStop:
      return "stop " + alias;
    case Verb::kStatusMode:
      return "status " + alias + " mode";
    case Verb::kClose:
      return "close " + alias;
  }
  return {};
}

void CheckParsed(const std::vector<std::string>& tokens, const MediaCommand& parsed) {
  Check(!parsed.alias.empty(), "a parsed command names an alias");
  if (parsed.verb == Verb::kOpen) {
    Check(parsed.path == tokens[1] && parsed.alias == tokens[3], "open takes its path and alias");
  } else {
    Check(parsed.alias == tokens[1] && parsed.path.empty(), "the alias is the second token");
  }
  Check(Same(ParseMediaCommand(Render(parsed)), parsed), "a command written out parses the same");
}

void CheckQuotedPath(const std::string& path) {
  const std::string command = "open " + QuoteMediaPath(path) + " alias ice";
  const std::optional<std::vector<std::string>> tokens = SplitMediaTokens(command);
  Check(tokens == std::vector<std::string>{"open", path, "alias", "ice"},
        "a quoted path is one token");
  const std::optional<MediaCommand> parsed = ParseMediaCommand(command);
  Check(parsed && parsed->verb == Verb::kOpen && parsed->path == path && parsed->alias == "ice",
        "a quoted path comes back exactly");
}

}  // namespace
}  // namespace sorvane::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using sorvane::QuoteMediaPath;
  using sorvane::fuzz::Check;
  const std::string command(reinterpret_cast<const char*>(data), size);
  const auto tokens = sorvane::SplitMediaTokens(command);
  const auto parsed = sorvane::ParseMediaCommand(command);

  if (!tokens) {
    Check(!parsed, "a command with an open quote is refused");
  } else {
    if (parsed) {
      Check(!tokens->empty(), "a parsed command has tokens");
      sorvane::fuzz::CheckParsed(*tokens, *parsed);
    }
    // Every token quoted, between blanks of both kinds: the same tokens and the same command.
    std::string requoted;
    for (const std::string& token : *tokens) {
      requoted += QuoteMediaPath(token) + " \t";
    }
    Check(sorvane::SplitMediaTokens(requoted) == tokens, "quoted tokens split back the same");
    Check(sorvane::fuzz::Same(sorvane::ParseMediaCommand(requoted), parsed),
          "a command means what its tokens say");
  }
  sorvane::fuzz::CheckQuotedPath(command);
  return 0;
}
