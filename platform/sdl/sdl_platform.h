// The real platform on SDL2: one hidden-then-shown window, its input (keyboard, mouse, game
// controllers), sleeping and repainting, fullscreen, the shell's sound and pause keys, and
// holding a run while focus is away or the pause key holds it.
#pragma once

#include <SDL2/SDL.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/common/audio_idle.h"
#include "platform/common/form_signature.h"
#include "platform/common/frame_trace.h"
#include "platform/common/input_queue.h"
#include "platform/common/memory_score_store.h"
#include "platform/common/pad_input.h"
#include "platform/common/shell_keys.h"
#include "platform/common/shell_settings.h"
#include "platform/posix/posix_score_store.h"
#include "platform/sdl/directories.h"
#include "platform/sdl/input_map.h"
#include "platform/sdl/pad_events.h"
#include "platform/sdl/presenter.h"
#include "platform/sdl/ttf_text_renderer.h"
#include "toolkit/compose.h"
#include "toolkit/form1.h"
#include "toolkit/platform.h"

namespace sorvane {

using EnvLookup = std::function<const char*(const char*)>;

// The desktop file's id: the window's class on X11 and its app id on Wayland.
inline constexpr const char* kDesktopAppId = "io.github.sorvane.Sorvane";

// True for the video drivers on which frames go out through an SDL renderer; the others
// present through the window's own surface.
bool PresentsThroughRenderer(std::string_view videoDriver);

// True when DISPLAY or WAYLAND_DISPLAY is set, or a video driver was asked for by name
// (SDL_VIDEODRIVER). Empty values count as unset.
bool DisplayAvailable(const EnvLookup& getEnv);

// Whether the window may live on a video driver that shows nothing (dummy, offscreen, evdev).
// Only the suites that drive the platform with no display say kAllowedForSuites (with
// SDL_VIDEODRIVER=dummy); for the program it is an error, whether SDL fell back to such a
// driver or the user named it.
enum class InvisibleDrivers { kRefused, kAllowedForSuites };

// The one line for stderr when currentDriver shows nothing and drivers refuses it: the display
// SDL could not open, or the driver the user asked for. Empty otherwise.
std::string InvisibleDriverError(const char* currentDriver, const EnvLookup& getEnv,
                                 InvisibleDrivers drivers);

// The shell cannot start (no display, SDL or the window failed); what() is one line for stderr.
struct ShellError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class SdlPlatform final : public Platform {
 public:
  // Starts SDL's video and creates the window, hidden, at the settings' scale (the largest
  // that fits when they name none) or fullscreen. dataDir, when given, holds the high-score
  // file instead of the usual folder. Throws ShellError.
  SdlPlatform(const ShellSettings& settings, std::optional<std::filesystem::path> dataDir,
              InvisibleDrivers drivers = InvisibleDrivers::kRefused);
  SdlPlatform() : SdlPlatform(ShellSettings{}, std::nullopt) {}
  ~SdlPlatform() override;
  SdlPlatform(const SdlPlatform&) = delete;
  SdlPlatform& operator=(const SdlPlatform&) = delete;

  // The form to draw and hit-test; it must outlive the platform's use.
  void AttachForm(Form1& form) { form_ = &form; }
  // Centres and shows the window, then presents the form.
  void ShowWindow();
  // Prints the time from since to the first presented frame on stderr.
  void TraceStartup(std::chrono::steady_clock::time_point since) { traceSince_ = since; }
  // Tells whether RunLoop is running: only a run holds for lost focus, and the menu is offered
  // to keys only between runs. Without it, no run is ever taken to be active.
  void SetRunActive(std::function<bool()> runActive) { runActive_ = std::move(runActive); }
  // The sound's device, closed while no run needs it and nothing plays (its thread would wake
  // some 90 times a second) and opened again as a run starts; it must outlive the platform's use.
  void SetAudioDevice(SleepingAudioDevice* device) { audio_ = device; }
  // Message boxes come from a helper run of this program (main must call RunBoxHelperIfAsked
  // first): a termination request then ends the program while a box is up. Without it, as in
  // test programs, SDL shows the box in this process and the request waits for the box.
  void UseBoxHelper() { boxHelper_ = true; }
  // Between the window at its scale and the whole screen (Alt+Enter, F11).
  void SetFullscreen(bool on);
  bool Fullscreen() const;
  // Told the mixer gain at once and whenever the sound keys change it.
  void SetSoundGain(std::function<void(double)> apply) { controls_.SetSoundGain(std::move(apply)); }
  // Told each setting the player changes in play (sound keys, the fullscreen key).
  void SetKeepSettings(std::function<void(const SettingsChange&)> keep) {
    controls_.SetKeepSettings(std::move(keep));
  }
  const ShellControls& Controls() const { return controls_; }
  // Called as a run starts to hold, for tests that act while it holds; the program leaves it
  // empty.
  std::function<void()> onHold;

  bool Sleep(int ms) override;
  void PumpEvents() override;
  std::optional<FormEvent> NextEvent() override;
  void WaitForEvents() override;
  void Refresh() override;
  void MessageBox(const std::string& text, const std::string& title) override;
  std::filesystem::path ResourceDir() override { return directories_.resources; }
  // Without a data folder the score lives in memory, under the file's bare name.
  std::filesystem::path DataDir() override { return directories_.data.value_or(""); }
  ScoreStore& Scores() override;
  [[noreturn]] void EndProgram() override;

  int Scale() const { return scale_; }
  // True while a run holds because the window lost focus or the pause key was pressed (the
  // pause sign is shown).
  bool Paused() const { return paused_; }
  // How often a run held, for lost focus or the pause key.
  int Holds() const { return holds_; }
  SDL_Window* Window() const { return window_.get(); }
  // How often the form was composed; an unchanged form is not composed again.
  int Compositions() const { return composer_.Compositions(); }

 private:
  struct WindowDestroyer {
    void operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
  };
  struct ControllerCloser {
    void operator()(SDL_GameController* c) const { SDL_GameControllerClose(c); }
  };

  void SetIcon();
  void Handle(const SDL_Event& event);
  void HandleWindowEvent(const SDL_WindowEvent& event);
  void Queue(const RawInput& input);
  void OpenController(int deviceIndex);
  // Blocks in PumpEvents while a run is active and the window has lost focus or the pause key
  // holds it.
  void HoldWhilePaused();
  bool HoldAsked() const { return focusLost_ || controls_.Paused(); }
  bool RunActive() const { return runActive_ && runActive_(); }
  // Opens or closes the audio device as the idle rule says; the milliseconds until it would
  // close it, when it is counting towards that.
  std::optional<int64_t> ServiceAudio();
  // A game controller is plugged in: SDL's own waits would then poll it every millisecond.
  bool PadsPlugged() const;
  // Reads the plugged-in controllers, and looks for new ones a few times a second: SDL's own
  // pumps would look at each one, two polls of udev that cost more than the rest of a pump.
  void UpdatePads();
  // The next event within timeoutMs (forever when negative); false when none came. With a
  // controller plugged in it may return false early, after one slice of waiting.
  bool WaitEvent(SDL_Event& event, int timeoutMs);
  // Brings the caption and the picture on screen up to date with the form.
  void Repaint();
  // The window surface was reset: the next repaint composes and presents everything.
  void ResetPicture();
  bool Deliverable() const { return input_.Deliverable(); }

  bool videoReady_ = false;
  std::unique_ptr<SDL_Window, WindowDestroyer> window_;
  std::unique_ptr<WindowPresenter> presenter_;
  std::unique_ptr<ScaledLabelText> text_;
  Directories directories_;
  PosixScoreStore scores_;
  MemoryScoreStore sessionScores_;  // when there is no data folder
  Form1* form_ = nullptr;
  OutputComposer composer_;
  std::optional<FormSignature> shownSignature_;
  bool shownPaused_ = false;
  std::string shownCaption_;
  InputQueue input_;
  PadInput pad_;
  bool padsReady_ = false;
  Uint64 nextPadLook_ = 0;
  std::map<SDL_JoystickID, std::unique_ptr<SDL_GameController, ControllerCloser>> controllers_;
  std::function<bool()> runActive_;
  SleepingAudioDevice* audio_ = nullptr;
  AudioIdlePolicy audioIdle_;
  ShellControls controls_;
  bool focusLost_ = false;  // set only by a real focus loss: a window never focused still runs
  bool paused_ = false;
  int holds_ = 0;
  std::unique_ptr<FrameTrace> frameTrace_;
  bool boxHelper_ = false;
  bool shown_ = false;
  int scale_ = 1;
  std::string driver_;
  std::optional<std::chrono::steady_clock::time_point> traceSince_;
};

}  // namespace sorvane
