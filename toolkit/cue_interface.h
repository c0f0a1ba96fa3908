// The sound-cue layer: the game speaks media command strings to it ("play ice notify", ...).
#pragma once

#include <string>
#include <vector>

namespace sorvane {

class SoundCues {
 public:
  virtual ~SoundCues() = default;
  // Sends one command. A reply, if the command has one, is written into reply as at most
  // replyLen - 1 characters and a terminating zero. Returns 0 on success; the game ignores it.
  virtual int SendString(const std::string& command, char* reply, int replyLen) = 0;
};

// Keeps every command it is sent, in order, and answers the status query with a scripted mode.
class RecordingSoundCues final : public SoundCues {
 public:
  int SendString(const std::string& command, char* reply, int replyLen) override;

  std::vector<std::string> commands;
  // The reply to "status ... mode"; empty means the query fails and writes nothing.
  std::string statusReply;
};

}  // namespace sorvane
