// The media-command vocabulary of the sound cues, parsed into a small record.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace sorvane {

struct MediaCommand {
  enum class Verb {
    kOpen,         // open <path> alias <a>
    kSeekToStart,  // seek <a> to start
    kPlay,         // play <a> [notify]
    kStop,         // stop <a>
    kStatusMode,   // status <a> mode
    kClose,        // close <a>
  };
  Verb verb = Verb::kClose;
  std::string alias;
  std::string path;  // kOpen only
};

// Splits a command at blanks. A token in double quotes keeps its blanks, and "" inside it stands
// for one quote; empty when a quote is left open.
std::optional<std::vector<std::string>> SplitMediaTokens(const std::string& command);

// The command as a record; empty for an unknown verb, a wrong shape or an open quote. Keywords
// are matched without regard to case, aliases and paths exactly.
std::optional<MediaCommand> ParseMediaCommand(const std::string& command);

// A path as one token of a command: in double quotes, with each quote inside it doubled.
std::string QuoteMediaPath(const std::string& path);

// A path as the text of a command: UTF-8 with '/' between its parts on every system, so that a
// folder of any name opens and the pinned commands read the same everywhere.
std::string MediaPathText(const std::filesystem::path& path);

}  // namespace sorvane
