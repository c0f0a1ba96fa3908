// The recording sound-cue backend, used headless and whenever no audio is wanted.
#include "toolkit/cue_interface.h"

#include <algorithm>
#include <cstring>

namespace sorvane {

int RecordingSoundCues::SendString(const std::string& command, char* reply, int replyLen) {
  commands.push_back(command);
  if (command.rfind("status ", 0) != 0 || statusReply.empty() || reply == nullptr ||
      replyLen <= 0) {
    return 0;
  }
  const size_t n = std::min(statusReply.size(), static_cast<size_t>(replyLen - 1));
  std::memcpy(reply, statusReply.data(), n);
  reply[n] = '\0';
  return 0;
}

}  // namespace sorvane
