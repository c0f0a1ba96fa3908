// The sound commands with more to them than a fixed text: the opens, the closes, the status query.
#include "game/cue_commands.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include "toolkit/cue_command_parser.h"

namespace sorvane {
namespace {

struct CueFile {
  const char* alias;
  const char* file;
};

// In the order they are opened and closed.
constexpr std::array<CueFile, 5> kCueFiles = {{
    {"ice", "sorvane.wav"},
    {"hot", "getitem.wav"},
    {"freeze", "freeze.wav"},
    {"bomb", "explosion.wav"},
    {"ju-", "cooloff.wav"},
}};

}  // namespace

void OpenSoundCues(Game& g) {
  for (const CueFile& cue : kCueFiles) {
    // Quoted, so that no directory name (blanks, quotes, words like "alias") changes the command.
    const std::filesystem::path path = g.platform.ResourceDir() / "sound" / cue.file;
    SendSound(g, "open " + QuoteMediaPath(MediaPathText(path)) + " alias " + cue.alias);
  }
}

void StopSoundCues(Game& g) {
  for (const CueFile& cue : kCueFiles) {
    SendSound(g, std::string("stop ") + cue.alias);
  }
}

void CloseSoundCues(Game& g) {
  for (const CueFile& cue : kCueFiles) {
    SendSound(g, std::string("close ") + cue.alias);
  }
}

bool CueIsPlaying(Game& g, const std::string& alias) {
  // The reply buffer is StatusBuf itself: the reply and its terminating zero overwrite its start,
  // the rest of the former content stays.
  std::string& buf = g.state.StatusBuf;
  constexpr int kReplyLen = 10;
  if (buf.size() < static_cast<size_t>(kReplyLen)) {
    buf.resize(static_cast<size_t>(kReplyLen), ' ');
  }
  std::vector<char> reply(buf.begin(), buf.end());
  (void)g.sound.SendString("status " + alias + " mode", reply.data(), kReplyLen);
  buf.assign(reply.begin(), reply.end());

  std::string head = buf.substr(0, 7);
  std::transform(head.begin(), head.end(), head.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return head == "playing";
}

}  // namespace sorvane
