// The port in a web page: its waits yield to the browser (ASYNCIFY), input comes from the page's
// queue, the frame goes to the canvas, the page going away is a focus loss.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/common/port.h"
#include "platform/web/canvas_screen.h"
#include "platform/web/web_score_store.h"

namespace sorvane {

class WebPort final : public Port {
 public:
  int64_t NowUs() override;
  void Pause(int64_t deadlineUs, PortEvents& to) override;
  bool WaitEvents(std::optional<int64_t> deadlineUs, PortEvents& to) override;
  // The page listens for a pad to connect only while no run goes on.
  void PaceFrames(bool on) override;
  void Show() override {}
  void SetTitle(const std::string& title) override;
  // The page decides how large the canvas is.
  bool Fullscreen() const override { return false; }
  bool SetFullscreen(bool /*on*/) override { return false; }
  Screen& Output() override { return screen_; }
  // The page's own box; what was pressed to dismiss it belongs to it.
  bool MessageBox(const std::string& text, const std::string& title) override;
  std::filesystem::path ResourceDir() override { return "/"; }
  std::filesystem::path DataDir() override { return "/data"; }
  ScoreStore& Scores() override { return scores_; }
  std::unique_ptr<MediaSoundCues> OpenSound() override;
  // The page's audio sleeps outside runs as a desktop's device closes.
  SleepingAudioDevice* AudioDevice() override { return audio_; }
  // The page's words and controls follow the game's language.
  void GameOptionsInForce(Language language, bool reducedFlashing) override;
  // A page has no environment of its own.
  std::optional<std::string> Environment(const char* /*name*/) override { return std::nullopt; }

 private:
  // Hands over the page's queued input, its going away and coming back, and a resize; true
  // when there was anything.
  bool TakePageInput(PortEvents& to);
  // Hands over the replay the page was handed, of size bytes.
  void TakeOfferedReplay(int size, PortEvents& to);

  CanvasScreen screen_;
  bool away_ = false;
  bool runGoesOn_ = false;  // as last told to the page
  WebScoreStore scores_;
  SleepingAudioDevice* audio_ = nullptr;  // the cues' backend, owned by the cues OpenSound made
};

}  // namespace sorvane
