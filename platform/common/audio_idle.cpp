// The audio device's idle rule: a run keeps it open, a quiet stretch outside runs closes it.
#include "platform/common/audio_idle.h"

#include <algorithm>

namespace sorvane {

AudioIdlePolicy::Action AudioIdlePolicy::Update(int64_t nowMs, bool runActive, bool cuePlaying,
                                                bool deviceOpen) {
  if (runActive || cuePlaying) {
    idleSince_.reset();
    return runActive && !deviceOpen ? Action::kOpen : Action::kKeep;
  }
  if (!deviceOpen) {
    idleSince_.reset();
    return Action::kKeep;
  }
  if (!idleSince_) {
    idleSince_ = nowMs;
  }
  if (nowMs - *idleSince_ >= kCloseAfterMs) {
    idleSince_.reset();
    return Action::kClose;
  }
  return Action::kKeep;
}

std::optional<int64_t> AudioIdlePolicy::MsUntilClose(int64_t nowMs) const {
  if (!idleSince_) {
    return std::nullopt;
  }
  return std::max<int64_t>(0, *idleSince_ + kCloseAfterMs - nowMs);
}

}  // namespace sorvane
