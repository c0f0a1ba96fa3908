// The port on SDL2: one hidden-then-shown window, its events (keyboard, mouse, game
// controllers) handed to the shell, its picture, fullscreen, the clock and SDL's waits.
#pragma once

#include <SDL2/SDL.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/common/memory_score_store.h"
#include "platform/common/port.h"
#include "platform/common/shell_settings.h"
#include "platform/linux/directories.h"
#include "platform/posix/posix_score_store.h"
#include "platform/sdl/presenter.h"
#include "platform/sdl/ttf_text_renderer.h"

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
// Only the suites that drive the port with no display say kAllowedForSuites (with
// SDL_VIDEODRIVER=dummy); for the program it is an error, whether SDL fell back to such a
// driver or the user named it.
enum class InvisibleDrivers { kRefused, kAllowedForSuites };

// The one line for stderr when currentDriver shows nothing and drivers refuses it: the display
// SDL could not open, or the driver the user asked for. Empty otherwise.
std::string InvisibleDriverError(const char* currentDriver, const EnvLookup& getEnv,
                                 InvisibleDrivers drivers);

// SDL's own warning box with an OK button, for the message-box helper: false when none showed.
bool ShowSdlWarningBox(const char* title, const char* text);

class SdlPort final : public Port {
 public:
  // Starts SDL's video and creates the window, hidden, at the settings' scale (the largest
  // that fits when they name none) or fullscreen. dataDir, when given, holds the high-score
  // file instead of the usual folder. Throws ShellError.
  SdlPort(const ShellSettings& settings, std::optional<std::filesystem::path> dataDir,
          InvisibleDrivers drivers = InvisibleDrivers::kRefused);
  SdlPort() : SdlPort(ShellSettings{}, std::nullopt) {}
  ~SdlPort() override;
  SdlPort(const SdlPort&) = delete;
  SdlPort& operator=(const SdlPort&) = delete;

  // Message boxes come from a helper run of this program (main must call RunBoxHelperIfAsked
  // first): a termination request then ends the program while a box is up. Without it, as in
  // test programs, SDL shows the box in this process and the request waits for the box.
  void UseBoxHelper() { boxHelper_ = true; }
  int Scale() const { return scale_; }
  SDL_Window* Window() const { return window_.get(); }

  int64_t NowUs() override;
  void Pause(int64_t deadlineUs, PortEvents& to) override;
  bool WaitEvents(std::optional<int64_t> deadlineUs, PortEvents& to) override;
  void Show() override;
  void SetTitle(const std::string& title) override;
  bool Fullscreen() const override;
  bool SetFullscreen(bool on) override;
  Screen& Output() override { return *presenter_; }
  bool MessageBox(const std::string& text, const std::string& title) override;
  std::filesystem::path ResourceDir() override { return directories_.resources; }
  // Without a data folder the score lives in memory, under the file's bare name.
  std::filesystem::path DataDir() override { return directories_.data.value_or(""); }
  ScoreStore& Scores() override;
  // The mixer's cues; their device is closed while the shell finds the program idle.
  std::unique_ptr<MediaSoundCues> OpenSound() override;
  SleepingAudioDevice* AudioDevice() override { return audio_; }
  std::optional<std::string> Environment(const char* name) override;

 private:
  struct WindowDestroyer {
    void operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
  };
  struct ControllerCloser {
    void operator()(SDL_GameController* c) const { SDL_GameControllerClose(c); }
  };

  // The steps of starting: SDL's video on a display that shows something; the window; the
  // labels' font; the folders; the game controllers, once the window shows.
  void StartVideo(InvisibleDrivers drivers);
  void CreateWindow(const ShellSettings& settings);
  void SetIcon();
  void OpenLabelText();
  // The labels' font from the lookup started with the port, said at once when there is none.
  void TakeLabelFont();
  void FindDirectories(std::optional<std::filesystem::path> dataDir);
  void StartPads();

  void Handle(const SDL_Event& event, PortEvents& to);
  void HandleWindowEvent(const SDL_WindowEvent& event, PortEvents& to);
  void HandlePad(const SDL_Event& event, PortEvents& to);
  void OpenController(int deviceIndex);
  // A game controller is plugged in: SDL's own waits would then poll it every millisecond.
  bool PadsPlugged() const;
  void CountPads();
  // Starts the controllers at its first call once the window shows. Reads the plugged-in
  // controllers, and looks for new ones a few times a second: SDL's own
  // pumps would look at each one, two polls of udev that cost more than the rest of a pump.
  void UpdatePads();
  // The next event within timeoutMs (forever when negative); false when none came. With a
  // controller plugged in it may return false early, after one slice of waiting.
  bool WaitEvent(SDL_Event& event, int timeoutMs);

  bool videoReady_ = false;
  std::unique_ptr<SDL_Window, WindowDestroyer> window_;
  std::unique_ptr<WindowPresenter> presenter_;
  std::unique_ptr<ScaledLabelText> text_;
  // Fontconfig reads its whole configuration and every font folder's cache to answer: on a
  // thread of its own while the window comes up, taken when it first shows.
  std::future<FontLookup> fontLookup_;
  Directories directories_;
  PosixScoreStore scores_;
  MemoryScoreStore sessionScores_;  // when there is no data folder
  bool padsStarted_ = false;        // their subsystem was asked to start, whatever it answered
  bool padsReady_ = false;
  // SDL's count of joysticks, read again only where it can change: at the subsystem's start, its
  // updates and the announcements of a device plugged in or out. SDL takes its joystick lock
  // and asks every joystick driver each time it is read, and every wait asks for it.
  int padsPlugged_ = 0;
  Uint64 nextPadLook_ = 0;
  std::map<SDL_JoystickID, std::unique_ptr<SDL_GameController, ControllerCloser>> controllers_;
  SleepingAudioDevice* audio_ = nullptr;
  uint64_t counterFrequency_ = SDL_GetPerformanceFrequency();  // needs no SDL_Init
  bool boxHelper_ = false;
  bool shown_ = false;
  int scale_ = 1;
  std::string driver_;
};

}  // namespace sorvane
