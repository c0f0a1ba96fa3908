// The help and options overlay: the controls for the device in use and one row per option,
// moved through by keys, a pad, the mouse or touch. It knows no window: the shell hands it
// input, lays it over the output frame, and applies the settings it changed.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/common/key_bindings.h"
#include "platform/common/overlay_texts.h"
#include "platform/common/scaling.h"
#include "platform/common/shell_settings.h"
#include "platform/common/upscale.h"

namespace sorvane {

// What the player is playing with, for the controls the overlay shows.
enum class InputDevice {
  kKeyboard,  // and the mouse
  kPad,
  kTouch,
};

// What choosing or stepping a row does: it changes settings, or asks for more.
struct RowChange {
  ShellSettings settings;
  std::optional<PlayAction> capture;  // wait for the next key and bind it to this
  bool close = false;
  bool watchBest = false;  // the shell is asked to play the best run
};

// One row of the overlay. Rows are a table: a later feature adds its own.
struct OverlayRow {
  OverlayText label;
  // The value shown beside the label; empty for a row that acts when chosen.
  std::string (*value)(const ShellSettings& settings, Language language);
  // direction -1 or +1 (left, right, the arrows beside the value) or 0 (Enter, a click).
  void (*change)(RowChange& change, int direction);
};

// The standard rows: volume, sound, language, reduced flashing, fullscreen, the ghost, the four
// keys, the key layout, watching the best run, close.
std::vector<OverlayRow> StandardOverlayRows();

// The moves every device makes in the overlay.
enum class OverlayMove {
  kUp,
  kDown,
  kLeft,
  kRight,
  kChoose,  // Enter, the pad's A
  kClose,   // F1, Esc, the pad's Back or B
};

// The layout in client coordinates (422 x 217), which the drawing and the pointer share.
struct OverlayLayout {
  static constexpr Rect kPanel{4, 4, 414, 209};
  static constexpr int kTitleTop = 7;
  static constexpr int kControlsTop = 22;
  static constexpr int kRowsTop = 49;
  static constexpr int kRowHeight = 12;
  static constexpr int kLabelLeft = 12;
  static constexpr int kValueLeft = 250;
  static constexpr int kValueWidth = 160;
  static constexpr int kArrowWidth = 16;  // at each end of the value: step down, step up
  // A message takes the place of the controls' second line: the rows fill the panel below.
  static constexpr int kMessageTop = kControlsTop + 13;

  static Rect Row(int index) { return {8, kRowsTop + index * kRowHeight, 406, kRowHeight}; }
  static Rect Value(int index) {
    return {kValueLeft, kRowsTop + index * kRowHeight, kValueWidth, kRowHeight};
  }
};

class HelpOverlay {
 public:
  explicit HelpOverlay(std::vector<OverlayRow> rows = StandardOverlayRows())
      : rows_(std::move(rows)) {}

  // Opens the overlay on settings as they are in force now.
  void Open(const ShellSettings& settings);
  // Opens the first-start form: the controls only, gone at any key, click or tap.
  void OpenFirstStart(const ShellSettings& settings);
  void Close();
  // The settings in force changed elsewhere (a sound key) while the overlay is open.
  void Update(const ShellSettings& settings) { settings_ = settings; }
  bool IsOpen() const { return open_; }
  bool IsFirstStart() const { return firstStart_; }

  // A move; false when it changed nothing the player sees.
  bool Move(OverlayMove move);
  // A key press by its code (key_bindings.h), before it is taken as a move: while a row waits
  // for a key, it binds that key (or Esc keeps the old one). True when the key was taken.
  bool KeyPressed(int key);
  // The pointer (mouse or touch) at a client point: over a row it highlights it; pressed, it
  // chooses the row or, on an arrow beside a value, steps it. True when something changed.
  bool Pointer(Point at, bool pressed);

  void SetDevice(InputDevice device) { device_ = device; }
  InputDevice Device() const { return device_; }

  // The settings as the overlay has changed them so far.
  const ShellSettings& Settings() const { return settings_; }
  const std::vector<OverlayRow>& Rows() const { return rows_; }
  int Highlighted() const { return highlighted_; }
  std::optional<PlayAction> Capturing() const { return capturing_; }
  // The line over the rows: a prompt while a key is awaited, why a key was refused, or what the
  // shell said of a row's request.
  std::optional<OverlayText> Message() const { return message_; }
  void Say(OverlayText message) { message_ = message; }
  // True once after the best run's row was chosen.
  bool TakeWatchAsked() { return std::exchange(watchAsked_, false); }

  // The lines of controls for the device in use, with the keys in force.
  std::vector<std::string> ControlLines() const;

 private:
  // Steps or chooses the row; the overlay is painted again after it.
  void Apply(int row, int direction);

  std::vector<OverlayRow> rows_;
  ShellSettings settings_;
  bool open_ = false;
  bool firstStart_ = false;
  int highlighted_ = 0;
  std::optional<PlayAction> capturing_;
  std::optional<OverlayText> message_;
  bool watchAsked_ = false;
  InputDevice device_ = InputDevice::kKeyboard;
};

}  // namespace sorvane
