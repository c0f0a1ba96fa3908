// Parsing of the media commands: tokens with quotes, then the six command shapes.
#include "toolkit/cue_command_parser.h"

#include <algorithm>
#include <cctype>

namespace sorvane {
namespace {

// Turns a command string into a MediaCommand in two stages: SplitMediaTokens cuts it into tokens,
// then ParseMediaCommand matches their number and keywords against one fixed shape per verb.
// QuoteMediaPath works in the opposite direction, writing a path so that the splitter reads it
// back as a single token. Nothing here keeps state, and a failure in either stage reaches the
// caller as an empty optional.
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Only the token is folded, so keyword must be given in lower case. The cast matters because
// tolower is undefined for negative char values, which UTF-8 bytes can be.
bool IsKeyword(const std::string& token, const char* keyword) {
  const std::string word(keyword);
  return token.size() == word.size() &&
         std::equal(token.begin(), token.end(), word.begin(), [](char a, char b) {
           return std::tolower(static_cast<unsigned char>(a)) == static_cast<unsigned char>(b);
         });
}

}  // namespace

std::optional<std::vector<std::string>> SplitMediaTokens(const std::string& command) {
  std::vector<std::string> tokens;
  size_t i = 0;
  const size_t n = command.size();
  while (i < n) {
    if (IsBlank(command[i])) {
      ++i;
      continue;
    }
    std::string token;
    // The enclosing quotes are dropped, and "" alone gives an empty token that is still pushed. A
    // quote met later in an unquoted token is an ordinary character.
    if (command[i] == '"') {
      ++i;
      bool closed = false;
      while (i < n) {
        if (command[i] == '"') {
          // The doubled quote has to be tested before the closing one: "a""b" in quotes yields
          // a"b, where closing at the first quote would end the token after a.
          if (i + 1 < n && command[i + 1] == '"') {
            token += '"';
            i += 2;
            continue;
          }
          ++i;
          closed = true;
          break;
        }
        token += command[i++];
      }
      // A quoted token ends at its closing quote; text glued to it would be a second meaning.
      if (!closed || (i < n && !IsBlank(command[i]))) {
        return std::nullopt;
      }
    } else {
      while (i < n && !IsBlank(command[i])) {
        token += command[i++];
      }
    }
    tokens.push_back(std::move(token));
  }
  return tokens;
}

std::optional<MediaCommand> ParseMediaCommand(const std::string& command) {
  const std::optional<std::vector<std::string>> split = SplitMediaTokens(command);
  // A command of blanks alone splits into no tokens, and t[0] below needs one.
  if (!split || split->empty()) {
    return std::nullopt;
  }
  const std::vector<std::string>& t = *split;
  MediaCommand parsed;
  // In each branch the size test stands before the later indexes, so a short command never reads
  // past the tokens.
  if (IsKeyword(t[0], "open") && t.size() == 4 && IsKeyword(t[2], "alias")) {
    parsed.verb = MediaCommand::Verb::kOpen;
    parsed.path = t[1];
    parsed.alias = t[3];
  } else if (IsKeyword(t[0], "seek") && t.size() == 4 && IsKeyword(t[2], "to") &&
             IsKeyword(t[3], "start")) {
    parsed.verb = MediaCommand::Verb::kSeekToStart;
    parsed.alias = t[1];
  } else if (IsKeyword(t[0], "play") &&
             (t.size() == 2 || (t.size() == 3 && IsKeyword(t[2], "notify")))) {
    // No completion notice is ever delivered, so play and play ... notify are the same.
    parsed.verb = MediaCommand::Verb::kPlay;
    parsed.alias = t[1];
  } else if (IsKeyword(t[0], "stop") && t.size() == 2) {
    parsed.verb = MediaCommand::Verb::kStop;
    parsed.alias = t[1];
  } else if (IsKeyword(t[0], "status") && t.size() == 3 && IsKeyword(t[2], "mode")) {
    parsed.verb = MediaCommand::Verb::kStatusMode;
    parsed.alias = t[1];
  } else if (IsKeyword(t[0], "close") && t.size() == 2) {
    parsed.verb = MediaCommand::Verb::kClose;
    parsed.alias = t[1];
  } else {
    return std::nullopt;
  }
  // Only a quoted empty token can leave the alias empty here. An empty path is not refused.
  if (parsed.alias.empty()) {
    return std::nullopt;
  }
  return parsed;
}

std::string QuoteMediaPath(const std::string& path) {
  std::string quoted = "\"";
  for (const char c : path) {
    quoted += c;
    if (c == '"') {
      quoted += '"';
    }
  }
  quoted += '"';
  return quoted;
}

std::string MediaPathText(const std::filesystem::path& path) {
  const std::u8string text = path.generic_u8string();
  return {text.begin(), text.end()};
}

}  // namespace sorvane
