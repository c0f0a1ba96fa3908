// The short sign that answers the sound keys: the new volume, or that the sound is off, shown
// for about a second over the frame.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "toolkit/language.h"

namespace sorvane {

constexpr int64_t kSoundSignMs = 1000;

// "Volume 70%" or "sound off", in the language.
std::string SoundSignText(int volume, bool muted, Language language);

class SoundSign {
 public:
  // The sound changed at nowMs (a monotonic clock in milliseconds): the sign shows from now on.
  void Show(int volume, bool muted, int64_t nowMs);
  // The sign's text while it shows at nowMs; none before the first change and once it is gone.
  std::optional<std::string> TextAt(int64_t nowMs, Language language) const;
  // When the sign goes, for the repaint that takes it away; none while nothing shows.
  std::optional<int64_t> Deadline(int64_t nowMs) const;

 private:
  std::optional<int64_t> shownAt_;
  int volume_ = 0;
  bool muted_ = false;
};

}  // namespace sorvane
