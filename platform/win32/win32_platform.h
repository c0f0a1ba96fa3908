// The real platform on Win32: one window at an integer scale of the frame (per-monitor DPI
// aware), its input (keyboard, mouse, XInput pads), sleeping and repainting through the message
// queue, fullscreen, and holding a run while focus is away.
#pragma once

#include <windows.h>
// windows.h names MessageBoxW MessageBox as a macro, which would rename Platform::MessageBox.
#undef MessageBox

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/common/form_signature.h"
#include "platform/common/frame_trace.h"
#include "platform/common/input_queue.h"
#include "platform/common/output_frame.h"
#include "platform/common/pad_input.h"
#include "platform/common/shell_keys.h"
#include "platform/common/shell_settings.h"
#include "platform/win32/gdi_text_renderer.h"
#include "platform/win32/win32_directories.h"
#include "platform/win32/win32_input.h"
#include "platform/win32/win32_score_store.h"
#include "toolkit/form1.h"
#include "toolkit/platform.h"

namespace sorvane {

// The shell cannot start (the window could not be made); what() is one line for the player.
struct ShellError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The scaled frame in a 32-bit bitmap of the client area's size; the window is painted from it,
// so an uncovered window is repainted without composing anything.
class DibPresenter {
 public:
  explicit DibPresenter(ScaledGdiText& text) : text_(text) {}
  ~DibPresenter();
  DibPresenter(const DibPresenter&) = delete;
  DibPresenter& operator=(const DibPresenter&) = delete;

  // Brings the bitmap up to frame (only what changed, or everything after a reset) and sends
  // the changed part to the window. Returns true when pixels went to the window.
  bool Present(HWND window, const OutputFrame& frame);
  // Paints the part of the window that needs it from the bitmap (WM_PAINT). False when the
  // bitmap is stale and the caller must present a whole frame.
  bool Paint(HWND window);
  // The client area's size or pixel density changed: the next present redraws everything.
  void Reset() { valid_ = false; }
  bool Valid() const { return valid_; }

  // Where the frame lies in the client area, for mapping the mouse back to logical pixels.
  const Placement& CurrentPlacement(HWND window);

 private:
  bool Acquire(HWND window);

  ScaledGdiText& text_;
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ oldBitmap_ = nullptr;
  uint32_t* bits_ = nullptr;
  Placement placement_;
  OutputFrame shown_;
  bool valid_ = false;
};

class Win32Platform final : public Platform {
 public:
  // Registers the window class and creates the window, hidden, at the settings' scale (the
  // largest that fits the primary monitor when they name none). dataDir, when given, holds the
  // score instead of the program's folder or %APPDATA%. Throws ShellError.
  Win32Platform(HINSTANCE instance, const ShellSettings& settings,
                std::optional<std::filesystem::path> dataDir);
  ~Win32Platform() override;
  Win32Platform(const Win32Platform&) = delete;
  Win32Platform& operator=(const Win32Platform&) = delete;

  // The form to draw and hit-test; it must outlive the platform's use.
  void AttachForm(Form1& form) { form_ = &form; }
  // Shows the window and presents the form.
  void ShowWindow();
  // Prints the time from since to the first presented frame on stderr.
  void TraceStartup(std::chrono::steady_clock::time_point since) { traceSince_ = since; }
  // Tells whether RunLoop is running: only a run holds for lost focus, and the menu is offered
  // to keys only between runs.
  void SetRunActive(std::function<bool()> runActive) { runActive_ = std::move(runActive); }
  // Between the window at its scale and the whole monitor, borderless (Alt+Enter, F11).
  void SetFullscreen(bool on);
  bool Fullscreen() const { return fullscreen_; }
  // Where the shell's volume goes (the cue layer's gain), applied now and at every change.
  void SetSoundGain(std::function<void(double)> apply) { controls_.SetSoundGain(std::move(apply)); }
  // Where the changes the player makes in play (volume, mute, fullscreen) are kept.
  void SetKeepSettings(std::function<void(const SettingsChange&)> keep) {
    controls_.SetKeepSettings(std::move(keep));
  }

  bool Sleep(int ms) override;
  void PumpEvents() override;
  std::optional<FormEvent> NextEvent() override;
  void WaitForEvents() override;
  void Refresh() override;
  void MessageBox(const std::string& text, const std::string& title) override;
  std::filesystem::path ResourceDir() override { return directories_.resources; }
  std::filesystem::path DataDir() override { return directories_.data; }
  ScoreStore& Scores() override { return scores_; }
  [[noreturn]] void EndProgram() override;

  int Scale() const { return scale_; }
  bool Paused() const { return paused_; }

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
  void HandleKey(UINT message, WPARAM wParam, LPARAM lParam);
  void HandleMouse(RawInput::Kind kind, LPARAM lParam);
  void Queue(const RawInput& input);
  // Lets go of the game keys the player held when focus went away: their key-ups go elsewhere.
  void ReleaseHeldKeys();

  // Waits up to timeoutMs (INFINITE: until something arrives) for a message, then handles every
  // message there is and reads the pads. With a pad plugged in the wait is cut into short
  // slices, because XInput has no events to wake on.
  void Wait(DWORD timeoutMs);
  void DrainMessages();
  void PollPads();
  // Blocks in PumpEvents while a run is active and the window has lost focus or the pause key
  // holds it.
  void HoldWhilePaused();
  bool HoldAsked() const { return focusLost_ || controls_.Paused(); }
  bool RunActive() const { return runActive_ && runActive_(); }
  // A 1 ms system timer while a run paces its frames; the normal one on the menu.
  void UseFineTimer(bool on);

  // The client size for the scale, at the window's DPI, as a window size.
  SIZE WindowSizeFor(int scale) const;
  // The scale that fits the work area of the window's monitor.
  int ScaleForMonitor() const;
  void Repaint();
  void ResetPicture();

  HINSTANCE instance_;
  HWND window_ = nullptr;
  HICON bigIcon_ = nullptr;
  HICON smallIcon_ = nullptr;
  ScaledGdiText text_;
  DibPresenter presenter_{text_};
  Win32Directories directories_;
  Win32ScoreStore scores_;
  Form1* form_ = nullptr;
  OutputComposer composer_;
  std::optional<FormSignature> shownSignature_;
  bool shownPaused_ = false;
  std::string shownCaption_;
  InputQueue queue_;
  std::set<int> heldKeys_;
  XInputPads pads_;
  PadInput padInput_;
  std::function<bool()> runActive_;
  ShellControls controls_;
  bool startFullscreen_ = false;
  bool focusLost_ = false;  // set only by a real focus loss: a window never focused still runs
  bool paused_ = false;
  bool fineTimer_ = false;
  bool fullscreen_ = false;
  WINDOWPLACEMENT windowed_{};
  std::unique_ptr<FrameTrace> frameTrace_;
  bool shown_ = false;
  int scale_ = 1;
  std::optional<std::chrono::steady_clock::time_point> traceSince_;
};

}  // namespace sorvane
