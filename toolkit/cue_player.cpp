// The per-alias state of the sound cues: open, seek to start, play, stop, status, close.
#include "toolkit/cue_player.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <utility>

#include "toolkit/cue_command_parser.h"

namespace sorvane {
namespace {

void WriteReply(const std::string& text, char* reply, int replyLen) {
  if (reply == nullptr || replyLen <= 0) {
    return;
  }
  const size_t n = std::min(text.size(), static_cast<size_t>(replyLen - 1));
  std::memcpy(reply, text.data(), n);
  reply[n] = '\0';
}

}  // namespace

MediaSoundCues::MediaSoundCues(std::unique_ptr<CueBackend> backend)
    : backend_(std::move(backend)) {}

MediaSoundCues::~MediaSoundCues() {
  // Sounds still open are released before the backend that holds them goes.
  for (const auto& [alias, cue] : cues_) {
    backend_->Unload(cue.slot);
  }
}

int MediaSoundCues::FreeSlot() const {
  int slot = 0;
  for (;;) {
    const bool taken = std::any_of(cues_.begin(), cues_.end(),
                                   [slot](const auto& entry) { return entry.second.slot == slot; });
    if (!taken) {
      return slot;
    }
    ++slot;
  }
}

int MediaSoundCues::SendString(const std::string& command, char* reply, int replyLen) {
  const std::optional<MediaCommand> parsed = ParseMediaCommand(command);
  if (!parsed) {
    return kMediaBadCommand;
  }
  if (parsed->verb == MediaCommand::Verb::kOpen) {
    if (cues_.contains(parsed->alias)) {
      return kMediaAliasInUse;
    }
    const int slot = FreeSlot();
    if (!backend_->Load(slot, parsed->path)) {
      return kMediaOpenFailed;
    }
    cues_.emplace(parsed->alias, Cue{slot, true});
    return kMediaOk;
  }

  const auto found = cues_.find(parsed->alias);
  if (found == cues_.end()) {
    return kMediaUnknownAlias;
  }
  Cue& cue = found->second;
  switch (parsed->verb) {
    case MediaCommand::Verb::kSeekToStart:
      backend_->Halt(cue.slot);
      cue.atStart = true;
      break;
    case MediaCommand::Verb::kPlay:
      // A cue already playing plays on; one that has ended or was stopped waits for a seek.
      if (cue.atStart) {
        backend_->PlayFromStart(cue.slot);
        cue.atStart = false;
      }
      break;
    case MediaCommand::Verb::kStop:
      backend_->Halt(cue.slot);
      break;
    case MediaCommand::Verb::kStatusMode:
      WriteReply(backend_->IsPlaying(cue.slot) ? "playing" : "stopped", reply, replyLen);
      break;
    case MediaCommand::Verb::kClose:
      backend_->Unload(cue.slot);
      cues_.erase(found);
      break;
    case MediaCommand::Verb::kOpen:
      break;
  }
  return kMediaOk;
}

}  // namespace sorvane
