// The sound sign's text and its one second on screen.
#include "platform/common/sound_sign.h"

#include "platform/common/overlay_texts.h"

namespace sorvane {

std::string SoundSignText(int volume, bool muted, Language language) {
  if (muted) {
    return std::string(Text(language, OverlayText::kSoundOff));
  }
  return std::string(Text(language, OverlayText::kVolumeSign)) + std::to_string(volume) + "%";
}

void SoundSign::Show(int volume, bool muted, int64_t nowMs) {
  shownAt_ = nowMs;
  volume_ = volume;
  muted_ = muted;
}

std::optional<std::string> SoundSign::TextAt(int64_t nowMs, Language language) const {
  if (!Deadline(nowMs)) {
    return std::nullopt;
  }
  return SoundSignText(volume_, muted_, language);
}

std::optional<int64_t> SoundSign::Deadline(int64_t nowMs) const {
  // A clock that went back (another sign source, a test) still ends the sign.
  if (!shownAt_ || nowMs < *shownAt_ || nowMs >= *shownAt_ + kSoundSignMs) {
    return std::nullopt;
  }
  return *shownAt_ + kSoundSignMs;
}

}  // namespace sorvane
