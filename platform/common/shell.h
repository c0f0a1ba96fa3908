// The game's platform on every system: the input queue and pads, the shell keys and kept
// settings, the pause and focus hold, the audio device's idle rule, and the window repainted
// from the form, all over one port that does what its system alone can do.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/common/audio_idle.h"
#include "platform/common/form_signature.h"
#include "platform/common/frame_trace.h"
#include "platform/common/input_queue.h"
#include "platform/common/output_frame.h"
#include "platform/common/pad_input.h"
#include "platform/common/port.h"
#include "platform/common/shell_keys.h"
#include "platform/common/shell_overlays.h"
#include "platform/common/shell_settings.h"
#include "toolkit/form1.h"
#include "toolkit/platform.h"

namespace sorvane {

// What a screen shows, kept to paint only what differs from it: one per screen. The frame's
// pixels are read back from the screen's canvas, so no copy of them is held.
class ShownPicture {
 public:
  struct Outcome {
    bool sent = false;   // pixels went to the screen
    bool valid = false;  // the screen shows frame now
  };
  // Brings the screen up to frame; changed holds every pixel in which frame may differ from the
  // frame of the previous call (the composer's boxes).
  Outcome Paint(Screen& screen, const OutputFrame& frame, std::span<const Rect> changed);

 private:
  // The text blocks and outlines painted last, over pixels the canvas holds (none here).
  OutputFrame shown_{Frame{0, 0, {}}, {}, {}};
  std::optional<Size> shownSize_;  // of the frame painted last, while the canvas holds it
  // Where the frames handed in since shown_ was recorded may differ from it.
  std::vector<Rect> unshown_;
  PaintAreas areas_;  // where the last paint went
};

// A replay the player asked to watch: the best run, by its key on the title or its row in the
// help, or a file dropped on the window (or handed to it read already: a file the page opened,
// a shared link).
struct WatchAsk {
  enum class From { kKey, kHelp, kDrop };
  From from = From::kKey;
  std::optional<std::filesystem::path> file;  // the dropped file; none for the best run
  std::optional<OfferedReplay> offered;       // the replay handed over read, in a file's place
};

class Shell final : public Platform, private PortEvents {
 public:
  // port must outlive the shell.
  Shell(Port& port, const ShellSettings& settings);
  ~Shell() override;
  Shell(const Shell&) = delete;
  Shell& operator=(const Shell&) = delete;

  // The form to draw and hit-test; it must outlive the shell's use.
  void AttachForm(Form1& form) { form_ = &form; }
  // Shows the window and presents the form.
  void ShowWindow();
  // Prints the time from since to the first presented frame on stderr.
  void TraceStartup(std::chrono::steady_clock::time_point since) { traceSince_ = since; }
  // Tells whether RunLoop is running: only a run holds for lost focus, and the menu is offered
  // to keys only between runs. Without it, no run is ever taken to be active.
  void SetRunActive(std::function<bool()> runActive) { runActive_ = std::move(runActive); }
  // Told the mixer gain at once and whenever the sound keys change it.
  void SetSoundGain(std::function<void(double)> apply) { controls_.SetSoundGain(std::move(apply)); }
  // Told each setting the player changes in play (sound keys, the fullscreen key).
  void SetKeepSettings(std::function<void(const SettingsChange&)> keep) {
    controls_.SetKeepSettings(std::move(keep));
  }
  const ShellControls& Controls() const { return controls_; }
  // Plays what the player asked to watch on the title (never during a run: a drop then is
  // ignored): called while the game idles on the menu, never inside a run or a handler. An ask
  // from the help's row finds the help still open, to close it or say why it cannot be met.
  // Without it, the key, the row and a drop do nothing.
  void SetWatch(std::function<void(const WatchAsk&)> watch) { watch_ = std::move(watch); }
  // Closes the help and options overlay, if it is open.
  void CloseHelp() { Apply(overlays_.CloseHelp()); }
  // The help's message line says message.
  void SayInHelp(OverlayText message);
  // Told the settings in force when the player changes the game's options in the overlay (its
  // language, reduced flashing).
  void SetGameOptions(std::function<void(const ShellSettings&)> apply) {
    gameOptions_ = std::move(apply);
  }
  // The game's options as they hold now, for the port to show around the game.
  void ShowGameOptions(Language language, bool reducedFlashing) {
    port_.GameOptionsInForce(language, reducedFlashing);
  }
  // The figure laid over the frame during a run while the settings in force ask for the ghost:
  // asked at each refresh of a run with its number from the run's first (1), and kept until the
  // next. Without it, nothing is laid.
  void SetRunFigure(std::function<std::optional<OutlineBlock>(int refresh)> figure) {
    runFigure_ = std::move(figure);
  }
  // The game was never started here: the help with the controls shows over the title until any
  // key, click or tap, and the settings file is written then, so it shows only once.
  void ShowFirstStartHelp();
  // The help and options overlay and the sound sign, with the settings in force.
  const ShellOverlays& Overlays() const { return overlays_; }
  // Between the window at its scale and the whole screen, as the fullscreen key switches.
  void SetFullscreen(bool on);
  bool Fullscreen() const { return port_.Fullscreen(); }
  // Called as a run starts to hold, for tests that act while it holds.
  std::function<void()> onHold;
  // Offered each press of a shell key before the shell acts on it; true when it took the press
  // (a replay being watched takes the pause key, Esc, as its leave).
  std::function<bool(ShellKey)> takeShellKey;
  // Called with each event as it goes to the game (a recorder's place).
  std::function<void(const FormEvent&)> onDeliver;

  bool Sleep(int ms) override;
  void PumpEvents() override;
  std::optional<FormEvent> NextEvent() override;
  void WaitForEvents() override;
  void Refresh() override;
  void MessageBox(const std::string& text, const std::string& title) override;
  std::filesystem::path ResourceDir() override { return port_.ResourceDir(); }
  std::filesystem::path DataDir() override { return port_.DataDir(); }
  ScoreStore& Scores() override { return port_.Scores(); }
  [[noreturn]] void EndProgram() override;

  // True while a run holds because the window lost focus or the pause key was pressed (the
  // pause sign is shown).
  bool Paused() const { return paused_; }
  // How often a run held, for lost focus or the pause key.
  int Holds() const { return holds_; }
  // How often the form was composed; an unchanged form is not composed again.
  int Compositions() const { return composer_.Compositions(); }

 private:
  // PortEvents: what the port hands over.
  void Input(const RawInput& input) override;
  void Pad(const PadEvent& event) override;
  void Touch(const std::optional<RawInput>& input) override;
  void Form(const FormEvent& event) override { input_.Push(event); }
  void ShellKeyPressed(ShellKey key) override;
  void FullscreenKeyPressed() override;
  void LanguageChosen(Language language) override;
  void Window(WindowEvent event) override;
  void FileDropped(const std::filesystem::path& file) override;
  void ReplayOffered(OfferedReplay offered) override;

  // Applies and keeps what the player changed in the overlay, and shows it.
  void Apply(const OverlayOutcome& outcome);
  // A press the overlay takes while it is open, or the game is given.
  void Overlaid(const RawInput& input);

  // Blocks in PumpEvents while a run is active and the window has lost focus, the pause key
  // holds it or the help is open.
  void HoldWhilePaused();
  bool HoldAsked() const { return focusLost_ || controls_.Paused() || overlays_.HelpOpen(); }
  // The shell's clock in milliseconds, for the sign.
  int64_t NowMs() { return port_.NowUs() / 1000; }
  bool RunActive() const { return runActive_ && runActive_(); }
  // Opens or closes the audio device as the idle rule says; the milliseconds until it would
  // close it, when it is counting towards that.
  std::optional<int64_t> ServiceAudio();
  // Brings the caption and the picture on screen up to date with the form.
  void Repaint();
  // What is on screen is lost: the next repaint composes and presents everything.
  void ResetPicture() { shownSignature_.reset(); }

  Port& port_;
  Form1* form_ = nullptr;
  InputQueue input_;
  PadInput pad_;
  ShellControls controls_;
  std::function<bool()> runActive_;
  std::function<void(const WatchAsk&)> watch_;
  std::optional<WatchAsk> watchAsked_;
  std::function<void(const ShellSettings&)> gameOptions_;
  ShellOverlays overlays_;
  // What was laid over the frame last shown: each change of the overlays counts one up.
  int overlayChanges_ = 0;
  int shownOverlayChanges_ = 0;
  bool shownOverlays_ = false;
  bool firstStartHelp_ = false;  // the first start's help is up, and the file not yet written
  // The frame with the help or the sound sign over it, held only while they show.
  std::optional<OutputFrame> overlaid_;
  std::function<std::optional<OutlineBlock>(int)> runFigure_;
  int runRefreshes_ = 0;                     // of the run on, or of the last one
  std::optional<OutlineBlock> figure_;       // as the last refresh of the run asked for it
  std::optional<OutlineBlock> shownFigure_;  // on screen now
  AudioIdlePolicy audioIdle_;
  bool focusLost_ = false;  // set only by a real focus loss: a window never focused still runs
  bool paused_ = false;
  int holds_ = 0;
  OutputComposer composer_;
  ShownPicture picture_;
  FormSignature signature_;  // of the form at the last repaint: its storage is kept
  std::optional<FormSignature> shownSignature_;
  bool shownPaused_ = false;
  std::string shownCaption_;
  bool shown_ = false;
  std::unique_ptr<FrameTrace> frameTrace_;
  std::optional<std::chrono::steady_clock::time_point> traceSince_;
};

}  // namespace sorvane
