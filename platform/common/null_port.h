// The port of no system: no window to see, no input, silent cues, the score in memory, and a
// clock that moves only while the shell waits. The smallest port, and a shell's stand-in.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/common/memory_score_store.h"
#include "platform/common/port.h"

namespace sorvane {

class NullPort : public Port, private Screen {
 public:
  int64_t NowUs() override { return nowUs_; }
  void Pause(int64_t deadlineUs, PortEvents& to) override;
  // Nothing ever comes: a wait without a deadline fails at once instead of blocking for ever.
  bool WaitEvents(std::optional<int64_t> deadlineUs, PortEvents& to) override;

  void Show() override {}
  void SetTitle(const std::string& /*title*/) override {}
  bool Fullscreen() const override { return fullscreen_; }
  bool SetFullscreen(bool on) override;
  Screen& Output() override { return *this; }

  bool MessageBox(const std::string& text, const std::string& title) override;
  std::filesystem::path ResourceDir() override { return {}; }
  std::filesystem::path DataDir() override { return {}; }
  ScoreStore& Scores() override { return scores_; }
  std::unique_ptr<MediaSoundCues> OpenSound() override;
  std::optional<std::string> Environment(const char* /*name*/) override { return std::nullopt; }

 protected:
  // The window's pixels, the frame at scale 1.
  const std::vector<uint32_t>& Pixels() const { return pixels_; }

 private:
  std::optional<Canvas> BeginPaint() override;
  bool Send(std::span<const Rect> /*areas*/, bool /*whole*/) override { return true; }

  int64_t nowUs_ = 0;
  bool fullscreen_ = false;
  bool painted_ = false;
  std::vector<uint32_t> pixels_;
  NullTextRenderer text_;
  MemoryScoreStore scores_;
};

}  // namespace sorvane
