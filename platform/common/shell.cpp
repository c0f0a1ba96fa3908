// The shell around the game's blocking calls: the port's events are queued for DoEvents, while
// pictures lost are repainted, the shell keys act and a close request is noticed at once, even
// inside a Sleep.
#include "platform/common/shell.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "platform/common/pause_overlay.h"
#include "platform/common/printable.h"

namespace sorvane {
namespace {

// How often a held run looks for the focus to come back when nothing else happens: X11 reports
// a focus change only once it has settled, from a pump some 200 ms after the X event.
constexpr int64_t kHoldPollUs = 50'000;
// Pauses up to this long (an animation frame's) are slept through: events that come meanwhile,
// a close request too, are handled at the pump that ends every frame, at most this much later.
constexpr int kUnbrokenPauseMs = 50;
// The idle wait for the audio device's closing is at most this long, then asked again.
constexpr int64_t kLongestIdleWaitMs = 60000;
// Past a few dozen boxes (frames that were never shown) one box covering them compares less.
constexpr size_t kUnshownBoxes = 64;

}  // namespace

ShownPicture::Outcome ShownPicture::Paint(Screen& screen, const OutputFrame& frame,
                                          std::span<const Rect> changed) {
  AddChangedBoxes(unshown_, changed, kUnshownBoxes);
  const std::optional<Canvas> canvas = screen.BeginPaint();
  if (!canvas) {
    return {};
  }
  const Placement& at = canvas->placement;
  const Size size{frame.pixels.width, frame.pixels.height};
  // A fresh canvas holds nothing of the frame yet; otherwise it holds the one painted last.
  const Rect whole{0, 0, size.width, size.height};
  const std::span<const Rect> areas =
      canvas->fresh || !shownSize_ || *shownSize_ != size
          ? std::span<const Rect>(&whole, 1)
          : OutputAreasToPaint(shown_, frame, unshown_,
                               {canvas->pixels, canvas->layout, at.scale, at.offset}, areas_);
  for (const Rect& area : areas) {
    PaintOutputArea(frame, area, at.scale, at.offset, canvas->layout, canvas->pixels,
                    *canvas->text);
  }
  unshown_.clear();
  shown_.text = frame.text;
  shown_.outlines = frame.outlines;
  shownSize_ = size;
  const bool valid = screen.Send(areas, canvas->fresh);
  return {!areas.empty(), valid};
}

Shell::Shell(Port& port, const ShellSettings& settings)
    : port_(port), controls_(settings), overlays_(settings) {
  const std::optional<std::string> tracePath = port_.Environment("SORVANE_TRACE_FRAMES");
  if (tracePath && !tracePath->empty()) {
    frameTrace_ = std::make_unique<FrameTrace>(*tracePath);
    if (!frameTrace_->Active()) {
      std::fprintf(stderr, "sorvane: cannot write the frame trace to %s\n",
                   Printable(*tracePath).c_str());
      frameTrace_.reset();
    }
  }
}

Shell::~Shell() = default;

void Shell::ShowWindow() {
  if (form_ != nullptr) {
    shownCaption_ = form_->caption;
    port_.SetTitle(shownCaption_);
  }
  port_.Show();
  shown_ = true;
  if (controls_.Muted()) {
    // Sound off from the settings or the command line: said once, as the mute key says it.
    overlays_.SoundChanged(controls_.Volume(), true, NowMs());
    ++overlayChanges_;
  }
  ResetPicture();
  Repaint();
  if (const std::string warning = port_.StartWarning(); !warning.empty()) {
    MessageBox(warning, shownCaption_.empty() ? "Sorvane" : shownCaption_);
  }
}

std::optional<int64_t> Shell::ServiceAudio() {
  SleepingAudioDevice* audio = port_.AudioDevice();
  if (audio == nullptr) {
    return std::nullopt;
  }
  const int64_t now = port_.NowUs() / 1000;
  // A held run plays no cue until it goes on: it may let the device sleep as the menu does.
  const bool runGoesOn = RunActive() && !paused_;
  // A run keeps the device open whatever plays: the cues are asked about (under the audio
  // thread's lock) only outside one.
  const bool cuePlaying = !runGoesOn && audio->CuePlaying();
  switch (audioIdle_.Update(now, runGoesOn, cuePlaying, audio->DeviceOpen())) {
    case AudioIdlePolicy::Action::kOpen:
      audio->OpenDevice();
      break;
    case AudioIdlePolicy::Action::kClose:
      audio->CloseDevice();
      break;
    case AudioIdlePolicy::Action::kKeep:
      break;
  }
  return audioIdle_.MsUntilClose(now);
}

bool Shell::Sleep(int ms) {
  port_.PaceFrames(RunActive());
  const int64_t deadline = port_.NowUs() + int64_t{std::max(ms, 0)} * 1000;
  ServiceAudio();
  if (ms <= kUnbrokenPauseMs) {
    // One sleep: waiting on the event queue would wake once more per frame. The frame's own
    // pump follows.
    if (!input_.CloseRequested()) {
      port_.Pause(deadline, *this);
    }
    return input_.CloseRequested();
  }
  while (!input_.CloseRequested()) {
    if (port_.NowUs() >= deadline) {
      return false;
    }
    port_.WaitEvents(deadline, *this);
  }
  return true;
}

void Shell::PumpEvents() {
  port_.WaitEvents(port_.NowUs(), *this);
  HoldWhilePaused();
  Repaint();
}

void Shell::HoldWhilePaused() {
  if (!RunActive()) {
    controls_.RunEnded();  // a pause key pressed as the run ended holds no later run
    runRefreshes_ = 0;     // every run pumps before its first frame: the next counts from 1
    figure_.reset();
    return;
  }
  if (!HoldAsked() || input_.CloseRequested()) {
    return;
  }
  // Input keeps being queued meanwhile: the key-ups sent for keys held at the focus loss reach
  // the game after the pause, so no key stays down; the shell keys act at once, so the pause
  // key can lift the hold.
  paused_ = true;
  ++holds_;
  Repaint();
  if (onHold) {
    onHold();
  }
  port_.PaceFrames(false);  // no frames to pace until the run goes on
  while (HoldAsked() && !input_.CloseRequested()) {
    ServiceAudio();
    port_.WaitEvents(port_.NowUs() + kHoldPollUs, *this);
    Repaint();  // the sound sign goes while the run holds too
  }
  paused_ = false;
  // Opened again before the run's next cue, and its frames paced again.
  ServiceAudio();
  port_.PaceFrames(RunActive());
}

std::optional<FormEvent> Shell::NextEvent() {
  std::optional<FormEvent> event = input_.Next(form_, RunActive());
  if (event && onDeliver) {
    onDeliver(*event);
  }
  return event;
}

void Shell::WaitForEvents() {
  // The handlers of the last events (the menu's hover frames) are shown before blocking.
  Repaint();
  port_.PaceFrames(false);
  while (!input_.Deliverable()) {
    if (watchAsked_) {
      const WatchAsk ask = *std::exchange(watchAsked_, std::nullopt);
      watch_(ask);
      Repaint();  // the title again
      continue;
    }
    // Woken once more when the audio device is due to close, then blocked for good.
    const std::optional<int64_t> untilClose = ServiceAudio();
    std::optional<int64_t> deadline;
    if (untilClose) {
      deadline = port_.NowUs() + std::min(*untilClose + 1, kLongestIdleWaitMs) * 1000;
    }
    // Woken too when the sound sign is due to go.
    if (const std::optional<int64_t> signGoes = overlays_.Deadline(NowMs())) {
      deadline = std::min(deadline.value_or(*signGoes * 1000), *signGoes * 1000);
    }
    if (!port_.WaitEvents(deadline, *this)) {
      return;  // the system's queue failed; the caller's loop simply asks again
    }
    Repaint();
  }
}

void Shell::Refresh() {
  if (RunActive()) {
    // Counted with the ghost off too, so that one turned on during a run keeps its pace.
    ++runRefreshes_;
    figure_.reset();
    if (runFigure_ && overlays_.InForce().ghost) {
      figure_ = runFigure_(runRefreshes_);
    }
  }
  Repaint();
  if (frameTrace_) {
    frameTrace_->Record(static_cast<uint64_t>(port_.NowUs()));
  }
}

void Shell::MessageBox(const std::string& text, const std::string& title) {
  try {
    if (port_.MessageBox(text, title)) {
      // Whatever was pressed to dismiss the box belongs to the box, not to the game.
      port_.WaitEvents(port_.NowUs(), *this);
      input_.DropInputs();
    }
  } catch (const ProgramExit&) {
    input_.RequestClose();
    throw;
  }
}

void Shell::EndProgram() { throw ProgramExit{0}; }

void Shell::SetFullscreen(bool on) {
  // The size change may arrive as an event too; until then the frame goes to whatever surface
  // the window has now.
  if (port_.SetFullscreen(on)) {
    ResetPicture();
    Repaint();
  }
}

void Shell::ShowFirstStartHelp() {
  overlays_.OpenFirstStart();
  firstStartHelp_ = true;
  ++overlayChanges_;
}

void Shell::Input(const RawInput& input) {
  if (overlays_.SetDevice(InputDevice::kKeyboard)) {
    ++overlayChanges_;
  }
  const KeyRoute route = RouteKey(overlays_.InForce().keys, input);
  if (overlays_.HelpOpen()) {
    Overlaid(input.kind == RawInput::Kind::kKeyUp && route.game ? *route.game : input);
    return;
  }
  if (route.pause) {
    ShellKeyPressed(ShellKey::kPause);
  }
  if (route.game) {
    input_.Push(*route.game);
  }
}

void Shell::Pad(const PadEvent& event) {
  if (overlays_.SetDevice(InputDevice::kPad)) {
    ++overlayChanges_;
    Repaint();
  }
  if (event.kind == PadEvent::Kind::kButton && event.button == PadEvent::Button::kBack) {
    if (event.down) {
      ShellKeyPressed(ShellKey::kHelp);
    }
    return;
  }
  for (const RawInput& input : pad_.Read(event)) {
    if (overlays_.HelpOpen()) {
      Overlaid(input);
    } else {
      input_.Push(input);
    }
  }
}

void Shell::Touch(const std::optional<RawInput>& input) {
  if (overlays_.SetDevice(InputDevice::kTouch)) {
    ++overlayChanges_;
    Repaint();
  }
  if (!input) {
    return;
  }
  // The controls on screen name the playfield's keys themselves: the bindings are the keyboard's.
  if (overlays_.HelpOpen()) {
    Overlaid(*input);
  } else {
    input_.Push(*input);
  }
}

void Shell::Overlaid(const RawInput& input) {
  // A key let go while the help is open was held as it opened: the game is told after it, as
  // after a pause, so no key stays down.
  if (input.kind == RawInput::Kind::kKeyUp || input.kind == RawInput::Kind::kPadSouthUp) {
    input_.Push(input);
    return;
  }
  Apply(overlays_.Input(input));
}

void Shell::ShellKeyPressed(ShellKey key) {
  // A replay on screen takes its keys first, unless the help over it is open.
  if (!overlays_.HelpOpen() && takeShellKey && takeShellKey(key)) {
    return;
  }
  if (key == ShellKey::kHelp) {
    if (!overlays_.HelpOpen()) {
      ShellSettings inForce = overlays_.InForce();
      inForce.fullscreen = port_.Fullscreen();
      overlays_.SetInForce(inForce);
    }
    Apply(overlays_.HelpKey());
    return;
  }
  if (key == ShellKey::kWatchBest) {
    // Played from the idle wait, where no handler of the game is running; not under the help.
    if (watch_ && !RunActive() && !overlays_.HelpOpen()) {
      watchAsked_ = WatchAsk{WatchAsk::From::kKey, std::nullopt, std::nullopt};
    }
    return;
  }
  if (key == ShellKey::kPause && overlays_.HelpOpen()) {
    Apply(overlays_.Escape());  // Esc and the pad's Start close the help, and pause nothing
    return;
  }
  if (controls_.PressAndApply(key, RunActive()).soundChanged) {
    overlays_.SoundChanged(controls_.Volume(), controls_.Muted(), NowMs());
    ++overlayChanges_;
    Repaint();
  }
}

void Shell::LanguageChosen(Language language) {
  // Kept even when it is the language in force: the address's ?lang= may hold that one for this
  // visit alone, and the player's choice is for the next visits too.
  controls_.Keep([language](ShellSettings& s) { s.language = language; });
  ShellSettings inForce = overlays_.InForce();
  if (inForce.language == language) {
    return;
  }
  inForce.language = language;
  overlays_.SetInForce(inForce);
  if (gameOptions_) {
    gameOptions_(inForce);
  }
  ++overlayChanges_;
  Repaint();
}

void Shell::Apply(const OverlayOutcome& outcome) {
  if (outcome.watchBest) {
    if (RunActive()) {
      overlays_.Say(OverlayText::kWatchFromTitle);
    } else if (watch_) {
      watchAsked_ = WatchAsk{WatchAsk::From::kHelp, std::nullopt, std::nullopt};
    }
  }
  if (outcome.changed) {
    const ShellSettings& now = *outcome.changed;
    const ShellSettings& was = outcome.before;
    if (now.volume != was.volume || now.muted != was.muted) {
      controls_.SetSound(now.volume, now.muted);
    }
    if (now.fullscreen != was.fullscreen) {
      SetFullscreen(now.fullscreen);
    }
    if ((now.language != was.language || now.reducedFlashing != was.reducedFlashing) &&
        gameOptions_) {
      gameOptions_(now);
    }
    // Only what the player changed: another copy's change to the rest of the file stays.
    controls_.Keep([now, was](ShellSettings& s) {
      const auto take = [&](auto ShellSettings::*field) {
        if (now.*field != was.*field) {
          s.*field = now.*field;
        }
      };
      take(&ShellSettings::volume);
      take(&ShellSettings::muted);
      take(&ShellSettings::fullscreen);
      take(&ShellSettings::language);
      take(&ShellSettings::reducedFlashing);
      take(&ShellSettings::ghost);
      take(&ShellSettings::keys);
    });
  }
  if (firstStartHelp_ && !overlays_.HelpOpen()) {
    // The file written now says the game was started here: the help does not come back.
    firstStartHelp_ = false;
    controls_.Keep([](ShellSettings& /*unchanged*/) {});
  }
  if (outcome.repaint || outcome.changed || outcome.closed) {
    ++overlayChanges_;
    Repaint();
  }
}

void Shell::FullscreenKeyPressed() {
  SetFullscreen(!port_.Fullscreen());
  controls_.KeepFullscreen(port_.Fullscreen());
  ShellSettings inForce = overlays_.InForce();
  inForce.fullscreen = port_.Fullscreen();
  overlays_.SetInForce(inForce);
  ++overlayChanges_;
}

void Shell::Window(WindowEvent event) {
  switch (event) {
    case WindowEvent::kClose:
      input_.RequestClose();
      break;
    case WindowEvent::kFocusLost:
      focusLost_ = true;
      break;
    case WindowEvent::kFocusGained:
      focusLost_ = false;
      break;
    case WindowEvent::kPictureLost:
      ResetPicture();
      Repaint();
      break;
  }
}

void Shell::FileDropped(const std::filesystem::path& file) {
  // A run, or a replay being watched, goes on undisturbed; on the title the file plays, over
  // the help too, which the drop closes. Of several files dropped at once, the first plays.
  if (!watch_ || RunActive() || watchAsked_) {
    return;
  }
  CloseHelp();
  watchAsked_ = WatchAsk{WatchAsk::From::kDrop, file, std::nullopt};
}

void Shell::ReplayOffered(OfferedReplay offered) {
  if (!watch_ || RunActive() || watchAsked_) {
    return;  // as a drop then
  }
  CloseHelp();
  watchAsked_ = WatchAsk{WatchAsk::From::kDrop, std::nullopt, std::move(offered)};
}

void Shell::SayInHelp(OverlayText message) {
  if (!overlays_.HelpOpen()) {
    return;
  }
  overlays_.Say(message);
  ++overlayChanges_;
  Repaint();
}

void Shell::Repaint() {
  if (form_ == nullptr || !shown_) {
    return;
  }
  if (form_->caption != shownCaption_) {
    shownCaption_ = form_->caption;
    port_.SetTitle(shownCaption_);
  }
  GatherSignature(*form_, signature_);
  const int64_t now = NowMs();
  const bool overlaid = overlays_.Shows(now);
  const bool overlaysChanged =
      overlaid != shownOverlays_ || (overlaid && overlayChanges_ != shownOverlayChanges_);
  // The ghost goes with the run, and at once when the player turns it off.
  std::optional<OutlineBlock> figure;
  if (figure_ && RunActive() && overlays_.InForce().ghost) {
    figure = figure_;
    if (paused_) {
      figure->above.push_back(Intersect(PauseOverlayBox(), figure->Box()));
    }
  }
  if (signature_ == shownSignature_ && paused_ == shownPaused_ && !overlaysChanged &&
      figure == shownFigure_) {
    return;
  }
  // The form, with the signs over it (the pause sign while a run holds), as the output frame.
  std::span<const Rect> changed = composer_.Update(*form_, paused_, signature_);
  // The ghost draws no pixel of the frame: it goes with the composer's, and the painter finds
  // where it was and is by its outlines.
  composer_.LayOutline(figure);
  const OutputFrame* frame = &composer_.Frame();
  if (overlaid) {
    // The help and the sound sign lie over a copy: the composer's frame stays the form's.
    overlaid_ = composer_.Frame();
    overlays_.Draw(*overlaid_, now);
    frame = &*overlaid_;
  } else {
    overlaid_.reset();
  }
  constexpr Rect kWholeClient{0, 0, kClientWidth, kClientHeight};
  if (overlaysChanged) {
    changed = std::span<const Rect>(&kWholeClient, 1);
  }
  const ShownPicture::Outcome shown = picture_.Paint(port_.Output(), *frame, changed);
  if (shown.valid) {
    shownSignature_ = signature_;  // assigned in place, its storage kept
    shownPaused_ = paused_;
    shownOverlays_ = overlaid;
    shownOverlayChanges_ = overlayChanges_;
    shownFigure_ = std::move(figure);
  } else {
    shownSignature_.reset();  // try again at the next repaint
  }
  if (shown.sent && traceSince_) {
    const std::chrono::duration<double, std::milli> elapsed =
        std::chrono::steady_clock::now() - *traceSince_;
    std::fprintf(stderr, "sorvane: first frame presented after %.1f ms\n", elapsed.count());
    traceSince_.reset();
  }
}

}  // namespace sorvane
