// The sound commands with more to them than a fixed text: the opens, the closes, the status query.
#include "shell/sound_commands.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace sorvane {

void OpenSoundCues(Game& /*g*/) {}
void CloseSoundCues(Game& /*g*/) {}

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
