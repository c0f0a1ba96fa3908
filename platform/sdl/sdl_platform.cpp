// SDL event handling around the game's blocking calls: input is queued for DoEvents, while
// exposes are repainted, the fullscreen key is served and a close request is noticed at once,
// even inside a Sleep.
#include "platform/sdl/sdl_platform.h"

#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/common/printable.h"
#include "platform/common/window_icon.h"
#include "platform/sdl/font_lookup.h"
#include "platform/sdl/message_box.h"

namespace sorvane {
namespace {

bool IsSet(const EnvLookup& getEnv, const char* name) {
  const char* value = getEnv(name);
  return value != nullptr && value[0] != '\0';
}

}  // namespace

bool PresentsThroughRenderer(std::string_view videoDriver) {
  // SDL 2's Wayland driver has no window surface of its own: its texture framebuffer would
  // upload the whole window at every present, at the window's size in units, blurred by the
  // compositor on a HiDPI output. A renderer's texture is the drawable's size, updated where it
  // changed. X11 keeps its shared-memory image, which costs no GPU context.
  return videoDriver == "wayland";
}

bool DisplayAvailable(const EnvLookup& getEnv) {
  return IsSet(getEnv, "DISPLAY") || IsSet(getEnv, "WAYLAND_DISPLAY") ||
         IsSet(getEnv, "SDL_VIDEODRIVER");
}

std::string InvisibleDriverError(const char* currentDriver, const EnvLookup& getEnv,
                                 InvisibleDrivers drivers) {
  if (currentDriver == nullptr || drivers == InvisibleDrivers::kAllowedForSuites) {
    return "";
  }
  const std::string_view driver(currentDriver);
  if (driver != "offscreen" && driver != "dummy" && driver != "evdev") {
    return "";
  }
  constexpr std::string_view kNeed = "; the game needs a graphical session";
  if (IsSet(getEnv, "SDL_VIDEODRIVER")) {
    return "sorvane: the " + std::string(driver) +
           " video driver shows no window (SDL_VIDEODRIVER=" +
           Printable(getEnv("SDL_VIDEODRIVER")) + ")" + std::string(kNeed);
  }
  // SDL fell back to it from the display that was set (DisplayAvailable saw at least one).
  const char* display = IsSet(getEnv, "DISPLAY") ? getEnv("DISPLAY") : getEnv("WAYLAND_DISPLAY");
  return "sorvane: could not open the display " + Printable(display != nullptr ? display : "") +
         std::string(kNeed);
}

namespace {

// How often a held run looks for the focus to come back when nothing else happens.
constexpr int kHoldPollMs = 50;
// SDL cannot block on a game controller: while one is plugged in, its own waits wake every
// millisecond to read it, a thousand times a second on the idle title screen. The platform then
// waits in slices of this length instead and reads all input between them.
constexpr int kPadPollMs = 10;
// With no controller plugged in, how often the platform looks for a new one.
constexpr Uint64 kPadLookMs = 250;
// Pauses up to this long (an animation frame's) are slept through: events that come meanwhile,
// a close request too, are handled at the pump that ends every frame, at most this much later.
constexpr int kUnbrokenPauseMs = 50;

const char* GetEnv(const char* name) { return std::getenv(name); }  // NOLINT(concurrency-mt-unsafe)

int InitialScale() {
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) {
    SDL_DisplayMode mode{};
    if (SDL_GetDesktopDisplayMode(0, &mode) != 0) {
      return 1;
    }
    usable.w = mode.w;
    usable.h = mode.h;
  }
  return ChooseWindowScale({usable.w, usable.h}, {kClientWidth, kClientHeight});
}

uint64_t NowMicros() {
  return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(
                                   std::chrono::steady_clock::now().time_since_epoch())
                                   .count());
}

// Line breaks would split the one stderr line a failed message box leaves behind.
std::string OneLine(std::string text) {
  std::replace_if(
      text.begin(), text.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
  return text;
}

using XErrorHandlerFn = int (*)(Display*, XErrorEvent*);
// Xlib's error callback takes no context of ours.
XErrorHandlerFn previousXErrorHandler = nullptr;  // NOLINT(*-avoid-non-const-global-variables)

// SDL wakes its own event wait by sending an event to the window over a second connection to
// the X server. When a close request arrives during such a wait, the program may destroy the
// window before the server has handled that send; the server then reports BadWindow, which
// Xlib's default handler turns into exit status 1 when SDL closes that connection at the end.
// Only that error is forgiven: every other one goes on to Xlib's handler.
int ForgiveSendToAGoneWindow(Display* display, XErrorEvent* error) {
  if (error->error_code == BadWindow && error->request_code == X_SendEvent) {
    return 0;
  }
  return previousXErrorHandler != nullptr ? previousXErrorHandler(display, error) : 0;
}

// Set before SDL loads libX11 (it loads this same library): SDL puts its own handler over ours
// while it runs and hands errors on to ours, and puts ours back before it closes its
// connections. The library stays loaded, as SDL keeps it.
void ForgiveLateWakeups() {
  void* x11 = ::dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
  if (x11 == nullptr) {
    return;
  }
  using SetHandlerFn = XErrorHandlerFn (*)(XErrorHandlerFn);
  // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast): dlsym's result, by its name
  const auto setHandler = reinterpret_cast<SetHandlerFn>(::dlsym(x11, "XSetErrorHandler"));
  if (setHandler != nullptr) {
    previousXErrorHandler = setHandler(ForgiveSendToAGoneWindow);
  }
}

// A termination signal reaches SDL's queue as SDL_QUIT; the rest stays queued for later.
bool TerminationAsked() {
  SDL_PumpEvents();
  return SDL_HasEvent(SDL_QUIT) == SDL_TRUE;
}

}  // namespace

SdlPlatform::SdlPlatform(const ShellSettings& settings,
                         std::optional<std::filesystem::path> dataDir, InvisibleDrivers drivers)
    : controls_(settings) {
  scores_.endAsked = TerminationAsked;  // a save waiting for the lock ends with the program
  if (!DisplayAvailable(GetEnv)) {
    throw ShellError(
        "sorvane: no display found (neither DISPLAY nor WAYLAND_DISPLAY is set); the game needs "
        "a graphical desktop session");
  }
  // A click that activates the window also reaches the menu, as players expect.
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  // The window's class (X11) and app id (Wayland) name the desktop file, so docks and
  // compositors find its launcher and icon. SDL 2.26 reads them from the environment only, when
  // the video driver starts; a value the user set is kept. No other thread runs yet.
  for (const char* name : {"SDL_VIDEO_X11_WMCLASS", "SDL_VIDEO_WAYLAND_WMCLASS"}) {
    setenv(name, kDesktopAppId, 0);  // NOLINT(concurrency-mt-unsafe)
  }
  // SDL would otherwise back the window surface with a GL texture: under Mesa that costs about
  // 90 MB and a millisecond per present, for a frame we scale ourselves anyway.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (IsSet(GetEnv, "DISPLAY") && previousXErrorHandler == nullptr) {
    ForgiveLateWakeups();
  }
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    throw ShellError(std::string("sorvane: could not start the display: ") + SDL_GetError());
  }
  videoReady_ = true;
  const char* driver = SDL_GetCurrentVideoDriver();
  if (const std::string error = InvisibleDriverError(driver, GetEnv, drivers); !error.empty()) {
    throw ShellError(error);
  }
  driver_ = driver != nullptr ? driver : "";
  scale_ = settings.scale.value_or(InitialScale());
  const Uint32 fullscreen = settings.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0;
  window_.reset(SDL_CreateWindow(
      "Sorvane", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kClientWidth * scale_,
      kClientHeight * scale_,
      SDL_WINDOW_HIDDEN | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_RESIZABLE | fullscreen));
  if (!window_) {
    throw ShellError(std::string("sorvane: could not create the window: ") + SDL_GetError());
  }
  // Below the frame at 1x the picture would be cut; larger sizes show it at the largest whole
  // scale that fits, centred on black.
  SDL_SetWindowMinimumSize(window_.get(), kClientWidth, kClientHeight);
  // An X screen whose pixels SDL cannot write (an 8-bit palette) would show a black window
  // forever.
  if (driver_ == "x11" && SDL_GetWindowSurface(window_.get()) == nullptr) {
    throw ShellError(std::string("sorvane: this display's colour format cannot be drawn (") +
                     SDL_GetError() + "); the game needs a display of 16 bits per pixel or more");
  }
  SetIcon();

  const FontLookup font = FindJapaneseFont(nullptr);
  if (!font.error.empty()) {
    std::fprintf(stderr, "%s\n", font.error.c_str());
  }
  text_ = std::make_unique<ScaledLabelText>(font.font);
  // Opened now at the window's scale, so a font that fails says so at start.
  if (const std::string& error = text_->AtScale(scale_).Error(); !error.empty()) {
    std::fprintf(stderr, "%s\n", error.c_str());
  }
  presenter_ = std::make_unique<WindowPresenter>(window_.get(), *text_,
                                                 PresentsThroughRenderer(driver_)
                                                     ? WindowPresenter::Path::kRenderer
                                                     : WindowPresenter::Path::kWindowSurface);
  directories_ = ProgramDirectories();
  if (dataDir) {
    directories_.data = std::move(*dataDir);
  }
  if (!directories_.data) {
    std::fprintf(stderr,
                 "sorvane: no folder to keep the high score in (XDG_DATA_HOME, HOME and the home "
                 "folder are all unusable); playing without saving it\n");
  }

  // Pads are a comfort, not a need: without the subsystem the game runs on the keyboard. SDL
  // announces pads already plugged in as additions, like those plugged in later.
  padsReady_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
  if (padsReady_) {
    SDL_SetHint(SDL_HINT_AUTO_UPDATE_JOYSTICKS, "0");  // UpdatePads does it
  }

  const char* tracePath = GetEnv("SORVANE_TRACE_FRAMES");
  if (tracePath != nullptr && *tracePath != '\0') {
    frameTrace_ = std::make_unique<FrameTrace>(tracePath);
    if (!frameTrace_->Active()) {
      std::fprintf(stderr, "sorvane: cannot write the frame trace to %s\n",
                   Printable(tracePath).c_str());
      frameTrace_.reset();
    }
  }
}

SdlPlatform::~SdlPlatform() {
  frameTrace_.reset();
  controllers_.clear();
  if (padsReady_) {
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  }
  presenter_.reset();
  text_.reset();
  // Fontconfig keeps its configuration until told; nothing else in the program uses it.
  FcFini();
  window_.reset();
  if (videoReady_) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  SDL_Quit();
}

void SdlPlatform::SetIcon() {
  WindowIconImage pixels = WindowIconPixels();
  SDL_Surface* icon =
      SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), kWindowIconSize, kWindowIconSize, 32,
                                         kWindowIconSize * 4, SDL_PIXELFORMAT_RGBA8888);
  if (icon != nullptr) {
    SDL_SetWindowIcon(window_.get(), icon);  // SDL copies the pixels
    SDL_FreeSurface(icon);
  }
}

void SdlPlatform::ShowWindow() {
  if (form_ != nullptr) {
    shownCaption_ = form_->caption;
    SDL_SetWindowTitle(window_.get(), shownCaption_.c_str());
  }
  SDL_SetWindowPosition(window_.get(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
  SDL_ShowWindow(window_.get());
  shown_ = true;
  ResetPicture();
  Repaint();
  if (!presenter_->Ready()) {
    // Running on with nothing on screen would leave the player a program they cannot see.
    throw ShellError("sorvane: the " + driver_ +
                     " video driver gives the window nothing to draw in (" + presenter_->Failure() +
                     "); try SDL_VIDEODRIVER=x11 or wayland");
  }
}

std::optional<int64_t> SdlPlatform::ServiceAudio() {
  if (audio_ == nullptr) {
    return std::nullopt;
  }
  const auto now = static_cast<int64_t>(SDL_GetTicks64());
  switch (audioIdle_.Update(now, RunActive(), audio_->CuePlaying(), audio_->DeviceOpen())) {
    case AudioIdlePolicy::Action::kOpen:
      audio_->OpenDevice();
      break;
    case AudioIdlePolicy::Action::kClose:
      audio_->CloseDevice();
      break;
    case AudioIdlePolicy::Action::kKeep:
      break;
  }
  return audioIdle_.MsUntilClose(now);
}

bool SdlPlatform::Sleep(int ms) {
  // The deadline is kept in performance-counter ticks: waits are in whole milliseconds, and a
  // frame pause must never come out shorter than asked.
  const uint64_t frequency = SDL_GetPerformanceFrequency();
  const uint64_t deadline =
      SDL_GetPerformanceCounter() + static_cast<uint64_t>(std::max(ms, 0)) * frequency / 1000;
  ServiceAudio();
  const auto remainingMs = [&](uint64_t now) {
    return static_cast<int>(((deadline - now) * 1000 + frequency - 1) / frequency);
  };
  if (ms <= kUnbrokenPauseMs) {
    // One sleep: waiting on the event queue would pump it on entry, on each wake and once more
    // at SDL's millisecond rounding, a second wake-up per frame. The frame's own pump follows.
    for (uint64_t now = SDL_GetPerformanceCounter(); now < deadline && !input_.CloseRequested();
         now = SDL_GetPerformanceCounter()) {
      SDL_Delay(static_cast<Uint32>(remainingMs(now)));
    }
    return input_.CloseRequested();
  }
  while (!input_.CloseRequested()) {
    const uint64_t now = SDL_GetPerformanceCounter();
    if (now >= deadline) {
      return false;
    }
    SDL_Event event;
    if (WaitEvent(event, std::max(remainingMs(now), 1))) {
      Handle(event);
    }
  }
  return true;
}

bool SdlPlatform::PadsPlugged() const { return padsReady_ && SDL_NumJoysticks() > 0; }

void SdlPlatform::UpdatePads() {
  if (!padsReady_) {
    return;
  }
  const Uint64 now = SDL_GetTicks64();
  if (PadsPlugged() || now >= nextPadLook_) {
    SDL_JoystickUpdate();
    nextPadLook_ = now + kPadLookMs;
  }
}

bool SdlPlatform::WaitEvent(SDL_Event& event, int timeoutMs) {
  UpdatePads();
  if (!PadsPlugged()) {
    return (timeoutMs < 0 ? SDL_WaitEvent(&event) : SDL_WaitEventTimeout(&event, timeoutMs)) != 0;
  }
  if (SDL_PollEvent(&event) != 0) {
    return true;
  }
  SDL_Delay(static_cast<Uint32>(timeoutMs < 0 ? kPadPollMs : std::min(timeoutMs, kPadPollMs)));
  UpdatePads();
  return SDL_PollEvent(&event) != 0;
}

void SdlPlatform::PumpEvents() {
  UpdatePads();
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0) {
    Handle(event);
  }
  HoldWhilePaused();
  Repaint();
}

void SdlPlatform::HoldWhilePaused() {
  if (!RunActive()) {
    controls_.RunEnded();  // a pause key pressed as the run ended holds no later run
    return;
  }
  if (!HoldAsked() || input_.CloseRequested()) {
    return;
  }
  // Input keeps being queued meanwhile: the key-ups SDL sends for keys held at the focus loss
  // reach the game after the pause, so no key stays down.
  paused_ = true;
  ++holds_;
  Repaint();
  if (onHold) {
    onHold();
  }
  while (HoldAsked() && !input_.CloseRequested()) {
    // X11 reports a focus change only once it has settled, from a pump some 200 ms after the
    // X event; an endless wait would not pump again until some other event came along.
    SDL_Event event;
    if (WaitEvent(event, kHoldPollMs)) {
      Handle(event);
    }
  }
  paused_ = false;
}

std::optional<FormEvent> SdlPlatform::NextEvent() { return input_.Next(form_, RunActive()); }

void SdlPlatform::WaitForEvents() {
  // The handlers of the last events (the menu's hover frames) are shown before blocking.
  Repaint();
  while (!Deliverable()) {
    // Woken once more when the audio device is due to close, then blocked for good.
    const std::optional<int64_t> untilClose = ServiceAudio();
    const int timeout =
        untilClose ? static_cast<int>(std::min<int64_t>(*untilClose + 1, 60000)) : -1;
    SDL_Event event;
    if (WaitEvent(event, timeout)) {
      Handle(event);
    } else if (!PadsPlugged() && !untilClose) {
      return;  // SDL's queue failed; the caller's loop simply asks again
    }
  }
}

void SdlPlatform::Refresh() {
  Repaint();
  if (frameTrace_) {
    frameTrace_->Record(NowMicros());
  }
}

bool SdlPlatform::Fullscreen() const {
  return (SDL_GetWindowFlags(window_.get()) & SDL_WINDOW_FULLSCREEN) != 0;
}

void SdlPlatform::SetFullscreen(bool on) {
  if (on == Fullscreen() ||
      SDL_SetWindowFullscreen(window_.get(), on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    return;
  }
  // The size change arrives as an event too; until then the frame goes to whatever surface
  // the window has now.
  ResetPicture();
  if (shown_) {
    Repaint();
  }
}

void SdlPlatform::OpenController(int deviceIndex) {
  if (!padsReady_ || SDL_IsGameController(deviceIndex) == SDL_FALSE) {
    return;
  }
  SDL_GameController* opened = SDL_GameControllerOpen(deviceIndex);
  if (opened == nullptr) {
    return;
  }
  const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(opened));
  controllers_[id].reset(opened);  // a repeated announcement of the same pad replaces it
}

void SdlPlatform::MessageBox(const std::string& text, const std::string& title) {
  // Also on stderr: a box may fail to show, or show where nobody looks.
  std::fprintf(stderr, "%s: %s\n", OneLine(title).c_str(), OneLine(text).c_str());
  if (!boxHelper_) {
    SDL_Window* parent = shown_ ? window_.get() : nullptr;
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_WARNING, title.c_str(), text.c_str(), parent);
    return;
  }
  if (ShowBoxInHelper(title, text, TerminationAsked) == BoxOutcome::kQuit) {
    input_.RequestClose();
    throw ProgramExit{0};
  }
}

ScoreStore& SdlPlatform::Scores() {
  if (directories_.data) {
    return scores_;
  }
  return sessionScores_;
}

void SdlPlatform::EndProgram() { throw ProgramExit{0}; }

void SdlPlatform::Handle(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      input_.RequestClose();
      return;
    case SDL_WINDOWEVENT:
      HandleWindowEvent(event.window);
      return;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      if (TogglesFullscreen(event.key)) {
        SetFullscreen(!Fullscreen());
        controls_.KeepFullscreen(Fullscreen());
        return;
      }
      if (IsShellKey(event.key)) {
        if (const std::optional<ShellKey> key = ShellKeyPressed(event.key)) {
          controls_.PressAndApply(*key, RunActive());
        }
        return;  // the shell's own keys, never the game's
      }
      break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      if (event.cbutton.button == SDL_CONTROLLER_BUTTON_START) {
        if (event.type == SDL_CONTROLLERBUTTONDOWN) {
          controls_.PressAndApply(ShellKey::kPause, RunActive());
        }
        return;
      }
      if (const std::optional<PadEvent> pad = PadEventOf(event)) {
        for (const RawInput& input : pad_.Read(*pad)) {
          Queue(input);
        }
      }
      return;
    case SDL_CONTROLLERDEVICEADDED:
      OpenController(event.cdevice.which);
      return;
    case SDL_CONTROLLERDEVICEREMOVED:
    case SDL_CONTROLLERAXISMOTION:
      if (const std::optional<PadEvent> pad = PadEventOf(event)) {
        for (const RawInput& input : pad_.Read(*pad)) {
          Queue(input);
        }
      }
      if (event.type == SDL_CONTROLLERDEVICEREMOVED) {
        controllers_.erase(event.cdevice.which);
      }
      return;
    default:
      break;
  }
  if (std::optional<RawInput> input = ReadInput(event, presenter_->CurrentPlacement())) {
    Queue(*input);
  }
}

void SdlPlatform::HandleWindowEvent(const SDL_WindowEvent& event) {
  switch (event.event) {
    case SDL_WINDOWEVENT_CLOSE:
      input_.RequestClose();
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      focusLost_ = true;
      break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      focusLost_ = false;
      break;
    case SDL_WINDOWEVENT_EXPOSED:
      // Repainted from the window surface as it stands, so a sleeping game stays visible
      // without the form being drawn anew in the middle of a frame.
      if (shown_ && !presenter_->Repaint()) {
        ResetPicture();
        Repaint();
      }
      break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_DISPLAY_CHANGED:
      ResetPicture();
      if (shown_) {
        Repaint();
      }
      break;
    default:
      break;
  }
}

void SdlPlatform::Queue(const RawInput& input) { input_.Push(input); }

void SdlPlatform::ResetPicture() {
  presenter_->Reset();
  shownSignature_.reset();
}

void SdlPlatform::Repaint() {
  if (form_ == nullptr || !shown_) {
    return;
  }
  if (form_->caption != shownCaption_) {
    shownCaption_ = form_->caption;
    SDL_SetWindowTitle(window_.get(), shownCaption_.c_str());
  }
  FormSignature signature = SignatureOf(*form_);
  if (signature == shownSignature_ && paused_ == shownPaused_) {
    return;
  }
  const std::vector<Rect> changed = composer_.Update(*form_, paused_, signature);
  const bool presented = presenter_->Present(composer_.Frame(), changed);
  if (presenter_->Valid()) {
    shownSignature_ = std::move(signature);
    shownPaused_ = paused_;
  } else {
    shownSignature_.reset();  // try again at the next repaint
  }
  if (presented && traceSince_) {
    const std::chrono::duration<double, std::milli> elapsed =
        std::chrono::steady_clock::now() - *traceSince_;
    std::fprintf(stderr, "sorvane: first frame presented after %.1f ms\n", elapsed.count());
    traceSince_.reset();
  }
}

}  // namespace sorvane
