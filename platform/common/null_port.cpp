// The null port: waits take no time, the screen is a buffer nobody sees.
#include "platform/common/null_port.h"

#include <algorithm>
#include <cstdio>

namespace sorvane {
namespace {

// Loads every sound and plays none: every cue has ended by the time anyone asks.
class SilentBackend final : public CueBackend {
 public:
  bool Load(int /*slot*/, const std::string& /*path*/) override { return true; }
  void PlayFromStart(int /*slot*/) override {}
  void Halt(int /*slot*/) override {}
  bool IsPlaying(int /*slot*/) override { return false; }
  void Unload(int /*slot*/) override {}
  void SetGain(double /*gain*/) override {}
};

}  // namespace

void NullPort::Pause(int64_t deadlineUs, PortEvents& /*to*/) {
  nowUs_ = std::max(nowUs_, deadlineUs);
}

bool NullPort::WaitEvents(std::optional<int64_t> deadlineUs, PortEvents& /*to*/) {
  if (!deadlineUs) {
    return false;
  }
  nowUs_ = std::max(nowUs_, *deadlineUs);
  return true;
}

bool NullPort::SetFullscreen(bool on) {
  const bool changed = on != fullscreen_;
  fullscreen_ = on;
  return changed;
}

bool NullPort::MessageBox(const std::string& text, const std::string& title) {
  std::fprintf(stderr, "%s: %s\n", title.c_str(), text.c_str());
  return false;
}

std::unique_ptr<MediaSoundCues> NullPort::OpenSound() {
  return std::make_unique<MediaSoundCues>(std::make_unique<SilentBackend>());
}

std::optional<Canvas> NullPort::BeginPaint() {
  const bool fresh = !painted_;
  painted_ = true;
  pixels_.resize(static_cast<size_t>(kClientWidth) * kClientHeight);
  const Size size{kClientWidth, kClientHeight};
  return Canvas{{pixels_.data(), kClientWidth, size},
                PixelLayout{},
                Placement::Fit(size, size, size),
                &text_,
                fresh};
}

}  // namespace sorvane
