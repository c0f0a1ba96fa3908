// The platform in a web page: the game's blocking waits yield to the browser (ASYNCIFY), input
// comes from the page's queue, the frame goes to the canvas, a run holds while the page is away.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/common/form_signature.h"
#include "platform/common/input_queue.h"
#include "platform/common/output_frame.h"
#include "platform/common/pad_input.h"
#include "platform/common/raw_input.h"
#include "platform/common/scaling.h"
#include "platform/common/shell_keys.h"
#include "platform/common/shell_settings.h"
#include "platform/web/canvas_text_renderer.h"
#include "platform/web/page_input.h"
#include "platform/web/web_score_store.h"
#include "toolkit/form1.h"
#include "toolkit/platform.h"

namespace sorvane {

class WebPlatform final : public Platform {
 public:
  explicit WebPlatform(const ShellSettings& settings);

  void AttachForm(const Form1& form) { form_ = &form; }
  void SetRunActive(std::function<bool()> runActive) { runActive_ = std::move(runActive); }
  // Where the shell keys' volume goes (applied at once), and how their settings are kept.
  void SetSoundGain(std::function<void(double)> apply) { controls_.SetSoundGain(std::move(apply)); }
  void SetKeepSettings(std::function<void(const SettingsChange&)> keep) {
    controls_.SetKeepSettings(std::move(keep));
  }
  // Sizes the canvas and presents the form.
  void ShowWindow();

  bool Sleep(int ms) override;
  void PumpEvents() override;
  std::optional<FormEvent> NextEvent() override;
  void WaitForEvents() override;
  void Refresh() override;
  void MessageBox(const std::string& text, const std::string& title) override;
  std::filesystem::path ResourceDir() override { return "/"; }
  std::filesystem::path DataDir() override { return "/data"; }
  ScoreStore& Scores() override { return scores_; }
  [[noreturn]] void EndProgram() override;

 private:
  // Moves the page's queued input here; resizes the canvas when the page asks.
  void TakePageInput();
  void Queue(const RawInput& input);
  // Blocks in PumpEvents while a run is active and the page is away or the pause key holds it.
  void HoldWhileAsked();
  bool HoldAsked() const;
  bool RunActive() const { return runActive_ && runActive_(); }
  void Rescale();
  void Repaint();

  const Form1* form_ = nullptr;
  std::function<bool()> runActive_;
  bool shown_ = false;
  Placement placement_;
  std::unique_ptr<CanvasTextRenderer> text_;
  std::vector<uint32_t> canvas_;  // RGBA bytes of the canvas, as uint32 in memory order
  OutputFrame shownFrame_;
  OutputFrame nextFrame_;
  bool pictureValid_ = false;
  std::optional<FormSignature> shownSignature_;
  bool shownPaused_ = false;
  bool paused_ = false;
  std::string shownCaption_;
  InputQueue input_;
  PadInput pad_;
  WebScoreStore scores_;
  ShellControls controls_;
};

}  // namespace sorvane
