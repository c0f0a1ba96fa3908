// The port on Win32: one window at an integer scale of the frame (per-monitor DPI aware), its
// messages and XInput and DirectInput pads handed to the shell, its picture in a DIB,
// fullscreen, the clock.
#pragma once

#include <windows.h>
// windows.h names MessageBoxW MessageBox as a macro, which would rename Port::MessageBox.
#undef MessageBox
#include <shellapi.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "platform/common/port.h"
#include "platform/common/shell_settings.h"
#include "platform/win32/dib_presenter.h"
#include "platform/win32/direct_input_pads.h"
#include "platform/win32/gdi_text_renderer.h"
#include "platform/win32/win32_directories.h"
#include "platform/win32/win32_input.h"
#include "platform/win32/win32_score_store.h"

namespace sorvane {

class Win32Port final : public Port {
 public:
  // Registers the window class and creates the window, hidden, at the settings' scale (the
  // largest that fits the primary monitor when they name none). dataDir, when given, holds the
  // score instead of the program's folder or %APPDATA%. Throws ShellError.
  Win32Port(HINSTANCE instance, const ShellSettings& settings,
            std::optional<std::filesystem::path> dataDir);
  ~Win32Port() override;
  Win32Port(const Win32Port&) = delete;
  Win32Port& operator=(const Win32Port&) = delete;

  int64_t NowUs() override;
  void Pause(int64_t deadlineUs, PortEvents& to) override;
  // With a pad plugged in the wait is cut into short slices, because XInput has no events to
  // wake on.
  bool WaitEvents(std::optional<int64_t> deadlineUs, PortEvents& to) override;
  // A 1 ms system timer while a run paces its frames: the normal tick is 15.6 ms, the frames
  // 20 ms.
  void PaceFrames(bool on) override;
  void Show() override;
  void SetTitle(const std::string& title) override;
  bool Fullscreen() const override { return fullscreen_; }
  // Between the window at its scale and the whole monitor, borderless (Alt+Enter, F11).
  bool SetFullscreen(bool on) override;
  Screen& Output() override { return presenter_; }
  std::string StartWarning() override;
  bool MessageBox(const std::string& text, const std::string& title) override;
  std::filesystem::path ResourceDir() override { return directories_.resources; }
  std::filesystem::path DataDir() override { return directories_.data; }
  ScoreStore& Scores() override { return scores_; }
  std::unique_ptr<MediaSoundCues> OpenSound() override;
  // The cues' wave devices, closed by the shell while the game is quiet.
  SleepingAudioDevice* AudioDevice() override { return audio_; }
  std::optional<std::string> Environment(const char* name) override;

  int Scale() const { return scale_; }

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
  void HandleKey(UINT message, WPARAM wParam, LPARAM lParam);
  void HandleMouse(RawInput::Kind kind, LPARAM lParam);
  void HandOver(const RawInput& input);
  void HandOver(WindowEvent event);
  // The files of a drop on the window, to the shell.
  void HandDropOver(HDROP drop);
  // Lets go of the game keys the player held when focus went away: their key-ups go elsewhere.
  void ReleaseHeldKeys();
  void DrainMessages();
  void PollPads();

  // The client size for the scale, at the window's DPI, as a window size.
  SIZE WindowSizeFor(int scale) const;
  // The scale that fits the work area of the window's monitor.
  int ScaleForMonitor() const;

  HINSTANCE instance_;
  HWND window_ = nullptr;
  HICON bigIcon_ = nullptr;
  HICON smallIcon_ = nullptr;
  ScaledGdiText text_;
  WindowDibTarget client_{window_};
  DibPresenter presenter_{text_, client_};
  Win32Directories directories_;
  Win32ScoreStore scores_;
  // Where messages go; messages sent before the shell first waits (as the window is made) are
  // not the game's.
  PortEvents* to_ = nullptr;
  bool closeSeen_ = false;  // the window was asked to close: a save waiting for the lock gives up
  std::set<int> heldKeys_;
  HDEVNOTIFY deviceNotification_ = nullptr;  // HID devices coming and going
  XInputPads pads_;
  DirectInputPads directPads_;  // the pads XInput does not read
  bool startFullscreen_ = false;
  bool fineTimer_ = false;
  bool fullscreen_ = false;
  WINDOWPLACEMENT windowed_{};
  bool shown_ = false;
  int scale_ = 1;
  LARGE_INTEGER frequency_{};
  SleepingAudioDevice* audio_ = nullptr;
};

}  // namespace sorvane
