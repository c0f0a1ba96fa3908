// The real platform on SDL2: one hidden-then-shown window, its input, sleeping and repainting.
#pragma once

#include <SDL2/SDL.h>

#include <chrono>
#include <deque>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "shell/compose.h"
#include "shell/form1.h"
#include "shell/platform.h"
#include "shell/sdl/directories.h"
#include "shell/sdl/form_signature.h"
#include "shell/sdl/input_map.h"
#include "shell/sdl/presenter.h"
#include "shell/sdl/ttf_text_renderer.h"

namespace sorvane {

// The shell cannot start (no display, SDL or the window failed); what() is one line for stderr.
struct ShellError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class SdlPlatform final : public Platform {
 public:
  // Starts SDL's video and creates the window, hidden, at its integer scale. Throws ShellError.
  SdlPlatform();
  ~SdlPlatform() override;
  SdlPlatform(const SdlPlatform&) = delete;
  SdlPlatform& operator=(const SdlPlatform&) = delete;

  // The form to draw and hit-test; it must outlive the platform's use.
  void AttachForm(const Form1& form) { form_ = &form; }
  // Centres and shows the window, then presents the form.
  void ShowWindow();
  // Prints the time from since to the first presented frame on stderr.
  void TraceStartup(std::chrono::steady_clock::time_point since) { traceSince_ = since; }

  bool Sleep(int ms) override;
  void PumpEvents() override;
  std::optional<FormEvent> NextEvent() override;
  void WaitForEvents() override;
  void Refresh() override;
  void MessageBox(const std::string& text, const std::string& title) override;
  std::filesystem::path ResourceDir() override { return directories_.resources; }
  std::filesystem::path DataDir() override { return directories_.data; }
  [[noreturn]] void EndProgram() override;

  int Scale() const { return scale_; }
  SDL_Window* Window() const { return window_.get(); }
  // How often the form was composed; an unchanged form is not composed again.
  int Compositions() const { return compositions_; }

 private:
  struct WindowDestroyer {
    void operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
  };

  void SetIcon();
  void Handle(const SDL_Event& event);
  void HandleWindowEvent(const SDL_WindowEvent& event);
  void Queue(const RawInput& input);
  // Brings the caption and the picture on screen up to date with the form.
  void Repaint();
  // The window surface was reset: the next repaint composes and presents everything.
  void ResetPicture();
  bool Deliverable() const { return closeRequested_ || !inputs_.empty(); }

  bool videoReady_ = false;
  std::unique_ptr<SDL_Window, WindowDestroyer> window_;
  std::unique_ptr<WindowPresenter> presenter_;
  std::unique_ptr<TtfTextRenderer> text_;
  Directories directories_;
  const Form1* form_ = nullptr;
  Frame frame_;
  std::optional<FormSignature> shownSignature_;
  int compositions_ = 0;
  std::string shownCaption_;
  std::deque<RawInput> inputs_;
  bool closeRequested_ = false;
  bool shown_ = false;
  int scale_ = 1;
  std::optional<std::chrono::steady_clock::time_point> traceSince_;
};

}  // namespace sorvane
