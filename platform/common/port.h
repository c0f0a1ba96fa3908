// What one system does for the shell, and nothing more: a new system is one new port. The shell
// (shell.h) holds the queue, the holds, the repaint and the shell keys for every port.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>

#include "platform/common/audio_idle.h"
#include "platform/common/pad_input.h"
#include "platform/common/raw_input.h"
#include "platform/common/scaling.h"
#include "platform/common/shell_keys.h"
#include "platform/common/upscale.h"
#include "toolkit/compose.h"
#include "toolkit/cue_player.h"
#include "toolkit/form_event.h"
#include "toolkit/language.h"
#include "toolkit/platform.h"
#include "toolkit/score_store.h"

namespace sorvane {

// What the window system says about the window itself.
enum class WindowEvent {
  kClose,        // the player or the system asks the program to end
  kFocusLost,    // a run holds until the focus comes back
  kFocusGained,  // the focus is back: a run held for its loss goes on
  kPictureLost,  // size, density or surface changed, or an uncovered part cannot be sent again
};

// A replay the player handed the window read already (a file the page opened, a shared link's
// bytes), as the store reads a file: at most the replay's bound of bytes, whole when that was all
// of it. name is what the player knows it by, for the message about it.
struct OfferedReplay {
  StoredFile file;
  std::string name;
};

// What a port hands over while it waits; the shell implements it. Calls come in arrival order.
class PortEvents {
 public:
  virtual ~PortEvents() = default;
  // A key, the mouse in logical pixels, a menu move: the game's, hit-tested when it takes it.
  // The help then shows the keyboard's controls.
  virtual void Input(const RawInput& input) = 0;
  // One change on a game controller; the shell turns it into input.
  virtual void Pad(const PadEvent& event) = 0;
  // A touch on a touch screen, whose controls the help then shows: a tap as the mouse, or a
  // control on screen as the playfield's own key (walk, jump), which no key binding moves; none
  // for a touch that is no game input (a button that presses a shell key next).
  virtual void Touch(const std::optional<RawInput>& input) = 0;
  // An event that is the game's already (a script, a recording), delivered as it is, in order;
  // an unload among them is a close request in its place.
  virtual void Form(const FormEvent& event) = 0;
  // A press of one of the shell's keys (sound, pause); never the game's input.
  virtual void ShellKeyPressed(ShellKey key) = 0;
  // A press of the fullscreen key (Alt+Enter, F11).
  virtual void FullscreenKeyPressed() = 0;
  // The player chose the language outside the help (the page's own chooser): it holds at once
  // and is kept, as the help's language row does.
  virtual void LanguageChosen(Language language) = 0;
  virtual void Window(WindowEvent event) = 0;
  // A file dropped on the window, named as the system names it: a replay for the shell to play.
  virtual void FileDropped(const std::filesystem::path& file) = 0;
  // A replay handed to the window read already: played as a dropped file is.
  virtual void ReplayOffered(OfferedReplay offered) = 0;
};

// The pixels of the window as the shell paints them: the frame at placement, text at its scale.
struct Canvas {
  PixelTarget pixels;
  PixelLayout layout;
  Placement placement;
  TextRenderer* text = nullptr;  // renders at 12 x placement.scale pixels
  bool fresh = false;            // holds nothing of earlier frames: everything is painted
};

// Where output frames go: painted into a canvas, then the painted areas sent to the screen.
class Screen {
 public:
  virtual ~Screen() = default;
  // The canvas to paint now; none while the system gives the window nothing to draw in.
  virtual std::optional<Canvas> BeginPaint() = 0;
  // Puts areas (logical pixels, painted since BeginPaint) on screen; whole sends the whole
  // window. False when the canvas went stale: the next paint is whole.
  virtual bool Send(std::span<const Rect> areas, bool whole) = 0;
};

class Port {
 public:
  virtual ~Port() = default;

  // Clock: monotonic microseconds.
  virtual int64_t NowUs() = 0;
  // Sleeps until deadlineUs in one go, handing nothing over (a frame's pause: its events are
  // handled at the pump ending the frame). A port may end it early for a close it was told of.
  virtual void Pause(int64_t deadlineUs, PortEvents& to) = 0;
  // Hands over every pending event; when there is none, first waits for one until deadlineUs
  // (none: for as long as it takes; past: not at all). May return early, e.g. after a slice of
  // polling a game controller. False when the system's event queue failed.
  virtual bool WaitEvents(std::optional<int64_t> deadlineUs, PortEvents& to) = 0;
  // A run paces its frames (a system with a coarse timer may switch to a fine one), or idles.
  virtual void PaceFrames(bool /*on*/) {}

  // Shows the window, created hidden. Throws ShellError when it has nothing to draw in.
  virtual void Show() = 0;
  virtual void SetTitle(const std::string& title) = 0;
  virtual bool Fullscreen() const = 0;
  // Between the window and the whole screen; true when it switched (then everything is
  // painted anew).
  virtual bool SetFullscreen(bool on) = 0;
  virtual Screen& Output() = 0;
  // Said to the player once the window shows (a missing font); empty when all is well.
  virtual std::string StartWarning() { return {}; }
  // The game's language and whether its explosion flashes less, at start and whenever the
  // player changes them: for a system that shows words of its own around the game (the page).
  virtual void GameOptionsInForce(Language /*language*/, bool /*reducedFlashing*/) {}

  // A modal warning box with an OK button; throws ProgramExit when the program is asked to end
  // while it is up. True when input that came meanwhile belongs to the box (the shell drops it).
  virtual bool MessageBox(const std::string& text, const std::string& title) = 0;
  // Where the "sound" folder lives.
  virtual std::filesystem::path ResourceDir() = 0;
  // Where the high score lives.
  virtual std::filesystem::path DataDir() = 0;
  virtual ScoreStore& Scores() = 0;
  // The system's sound for the cues (its audio device inside).
  virtual std::unique_ptr<MediaSoundCues> OpenSound() = 0;
  // The device OpenSound's cues play on, closed by the shell while idle; none when it cannot.
  virtual SleepingAudioDevice* AudioDevice() { return nullptr; }
  // A variable of the program's environment, in UTF-8; none when unset.
  virtual std::optional<std::string> Environment(const char* name) = 0;
};

// The shell cannot start (no display, no window, nothing to draw in); what() is one line.
struct ShellError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

}  // namespace sorvane
