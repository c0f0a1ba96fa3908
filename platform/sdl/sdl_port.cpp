// SDL's events handed to the shell, its waits, window and picture.
#include "platform/sdl/sdl_port.h"

#include <SDL2/SDL_syswm.h>
#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "platform/common/printable.h"
#include "platform/common/window_icon.h"
#include "platform/linux/font_lookup.h"
#include "platform/linux/message_box.h"
#include "platform/linux/x11_errors.h"
#include "platform/linux/x11_window.h"
#include "platform/sdl/cue_mixer_backend.h"
#include "platform/sdl/input_map.h"
#include "platform/sdl/pad_events.h"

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

bool ShowSdlWarningBox(const char* title, const char* text) {
  const bool shown = SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_WARNING, title, text, nullptr) == 0;
  SDL_Quit();
  return shown;
}

namespace {

// SDL cannot block on a game controller: while one is plugged in, its own waits wake every
// millisecond to read it, a thousand times a second on the idle title screen. The port then
// waits in slices of this length instead and reads all input between them.
constexpr int kPadPollMs = 10;
// With no controller plugged in, how often the port looks for a new one.
constexpr Uint64 kPadLookMs = 250;

const char* GetEnv(const char* name) { return std::getenv(name); }  // NOLINT(concurrency-mt-unsafe)

// The first display's area without the desktop's panels; none when SDL cannot tell.
std::optional<Size> UsableArea() {
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) {
    SDL_DisplayMode mode{};
    if (SDL_GetDesktopDisplayMode(0, &mode) != 0) {
      return std::nullopt;
    }
    usable.w = mode.w;
    usable.h = mode.h;
  }
  return Size{usable.w, usable.h};
}

// The scale asked for, lowered (with one line) to the largest whose window fits the screen, or
// the largest that fits three quarters of it when none was asked for.
int InitialScale(std::optional<int> asked) {
  const std::optional<Size> usable = UsableArea();
  constexpr Size kFrame{kClientWidth, kClientHeight};
  if (!asked) {
    return usable ? ChooseWindowScale(*usable, kFrame) : 1;
  }
  if (!usable) {
    return *asked;
  }
  const int fitting = FittingScale(*asked, *usable, kFrame);
  if (fitting < *asked) {
    std::fprintf(stderr, "%s\n", ScaleLoweredLine(*asked, fitting, *usable).c_str());
  }
  return fitting;
}

// The X server's handles of an SDL window; none on another video driver.
std::optional<SDL_SysWMinfo> X11InfoOf(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
    return std::nullopt;
  }
  return info;
}

// The window's size on the X server, which SDL does not always know.
std::optional<Size> X11SizeOf(SDL_Window* window) {
  const std::optional<SDL_SysWMinfo> info = X11InfoOf(window);
  return info ? X11WindowSize(info->info.x11.display, info->info.x11.window) : std::nullopt;
}

// How long the start waits for the window manager to map the window before going on.
constexpr int kX11MapWaitMs = 5000;

// Maps an X11 window with a bounded wait. SDL's show waits for the map without end, and a window
// manager that loses the request would hold the program before its first frame for ever; SDL's
// show is called only once the window is mapped, when it no longer waits. A window mapped later
// still reaches SDL as shown, through the map's own event.
bool MapX11Window(SDL_Window* window) {
  const std::optional<SDL_SysWMinfo> info = X11InfoOf(window);
  if (!info) {
    return true;  // SDL's own show then maps it
  }
  const std::optional<bool> mapped =
      X11MapWindow(info->info.x11.display, info->info.x11.window, kX11MapWaitMs);
  if (mapped.value_or(true)) {
    return true;  // mapped, or left to SDL's own show
  }
  std::fprintf(stderr,
               "sorvane: the window manager has not shown the window within %d s; going on, the "
               "window appears when it does\n",
               kX11MapWaitMs / 1000);
  return false;
}

// A termination signal reaches SDL's queue as SDL_QUIT; the rest stays queued for later.
bool TerminationAsked() {
  SDL_PumpEvents();
  return SDL_HasEvent(SDL_QUIT) == SDL_TRUE;
}

}  // namespace

SdlPort::SdlPort(const ShellSettings& settings, std::optional<std::filesystem::path> dataDir,
                 InvisibleDrivers drivers) {
  scores_.endAsked = TerminationAsked;  // a save waiting for the lock ends with the program
  StartVideo(drivers);
  CreateWindow(settings);
  OpenLabelText();
  FindDirectories(std::move(dataDir));
  // The controllers start at the first wait after the window shows (UpdatePads): their
  // subsystem reads udev and SDL's table of known pads, which the first frame need not wait for.
}

void SdlPort::StartVideo(InvisibleDrivers drivers) {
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
  // One heap for every thread: what fontconfig frees on the font lookup's thread serves the
  // frames after.
  mallopt(M_ARENA_MAX, 1);
  // SDL would otherwise back the window surface with a GL texture: under Mesa that costs about
  // 90 MB and a millisecond per present, for a frame we scale ourselves anyway.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (IsSet(GetEnv, "DISPLAY")) {
    ForgiveLateX11Wakeups();
  }
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    throw ShellError(std::string("sorvane: could not start the display: ") + SDL_GetError());
  }
  videoReady_ = true;
  // A file dropped on the window is a replay to watch; dropped text is nobody's.
  SDL_EventState(SDL_DROPFILE, SDL_ENABLE);
  SDL_EventState(SDL_DROPTEXT, SDL_DISABLE);
  const char* driver = SDL_GetCurrentVideoDriver();
  if (const std::string error = InvisibleDriverError(driver, GetEnv, drivers); !error.empty()) {
    throw ShellError(error);
  }
  driver_ = driver != nullptr ? driver : "";
  // Looked for while the window comes up, the sounds open and the high score is read, after the
  // last change of the environment, which the lookup reads; fontconfig's configuration and
  // caches go again before the frames come. Beside SDL's video start, whose input method reads
  // the compose tables as fontconfig reads its files, both took longer.
  fontLookup_ = std::async(std::launch::async, FindJapaneseFontOnce);
}

void SdlPort::CreateWindow(const ShellSettings& settings) {
  scale_ = InitialScale(settings.scale);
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
}

void SdlPort::SetIcon() {
  WindowIconImage pixels = WindowIconPixels();
  SDL_Surface* icon =
      SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), kWindowIconSize, kWindowIconSize, 32,
                                         kWindowIconSize * 4, SDL_PIXELFORMAT_RGBA8888);
  if (icon != nullptr) {
    SDL_SetWindowIcon(window_.get(), icon);  // SDL copies the pixels
    SDL_FreeSurface(icon);
  }
}

void SdlPort::OpenLabelText() {
  text_ = std::make_unique<ScaledLabelText>(std::nullopt);  // blank until the font is taken
  presenter_ = std::make_unique<WindowPresenter>(window_.get(), *text_,
                                                 PresentsThroughRenderer(driver_)
                                                     ? WindowPresenter::Path::kRenderer
                                                     : WindowPresenter::Path::kWindowSurface);
  if (driver_ == "x11") {
    presenter_->systemSize = [window = window_.get()] { return X11SizeOf(window); };
  }
}

void SdlPort::TakeLabelFont() {
  if (!fontLookup_.valid()) {
    return;
  }
  const FontLookup font = fontLookup_.get();
  if (!font.error.empty()) {
    std::fprintf(stderr, "%s\n", font.error.c_str());
  }
  text_->SetFont(font.font);
  // Opened now at the window's scale, so a font that fails says so at start.
  if (const std::string& error = text_->AtScale(scale_).Error(); !error.empty()) {
    std::fprintf(stderr, "%s\n", error.c_str());
  }
}

void SdlPort::FindDirectories(std::optional<std::filesystem::path> dataDir) {
  directories_ = ProgramDirectories();
  if (dataDir) {
    directories_.data = std::move(*dataDir);
  }
  if (!directories_.data) {
    std::fprintf(stderr,
                 "sorvane: no folder to keep the high score in (XDG_DATA_HOME, HOME and the home "
                 "folder are all unusable); playing without saving it\n");
  }
}

void SdlPort::StartPads() {
  // Pads are a comfort, not a need: without the subsystem the game runs on the keyboard. SDL
  // announces pads already plugged in as additions, like those plugged in later.
  padsStarted_ = true;
  padsReady_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
  if (padsReady_) {
    SDL_SetHint(SDL_HINT_AUTO_UPDATE_JOYSTICKS, "0");  // UpdatePads does it
    CountPads();
  }
}

SdlPort::~SdlPort() {
  controllers_.clear();
  if (padsReady_) {
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  }
  presenter_.reset();
  text_.reset();
  window_.reset();
  if (videoReady_) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  SDL_Quit();
}

int64_t SdlPort::NowUs() {
  const uint64_t ticks = SDL_GetPerformanceCounter();
  return static_cast<int64_t>(ticks / counterFrequency_ * 1'000'000 +
                              ticks % counterFrequency_ * 1'000'000 / counterFrequency_);
}

void SdlPort::Pause(int64_t deadlineUs, PortEvents& /*to*/) {
  // One sleep, rounded up to whole milliseconds, so that a frame's pause never comes out
  // shorter than asked: waiting on the event queue would pump it on entry, on each wake and once
  // more at SDL's millisecond rounding, a second wake-up per frame.
  for (int64_t now = NowUs(); now < deadlineUs; now = NowUs()) {
    SDL_Delay(static_cast<Uint32>((deadlineUs - now + 999) / 1000));
  }
}

bool SdlPort::PadsPlugged() const { return padsReady_ && padsPlugged_ > 0; }

void SdlPort::CountPads() { padsPlugged_ = padsReady_ ? SDL_NumJoysticks() : 0; }

void SdlPort::UpdatePads() {
  if (!padsStarted_ && shown_) {
    StartPads();
  }
  if (!padsReady_) {
    return;
  }
  const Uint64 now = SDL_GetTicks64();
  if (PadsPlugged() || now >= nextPadLook_) {
    SDL_JoystickUpdate();
    CountPads();
    nextPadLook_ = now + kPadLookMs;
  }
}

bool SdlPort::WaitEvent(SDL_Event& event, int timeoutMs) {
  if (!PadsPlugged()) {
    return (timeoutMs < 0 ? SDL_WaitEvent(&event) : SDL_WaitEventTimeout(&event, timeoutMs)) != 0;
  }
  SDL_Delay(static_cast<Uint32>(timeoutMs < 0 ? kPadPollMs : std::min(timeoutMs, kPadPollMs)));
  UpdatePads();
  return SDL_PollEvent(&event) != 0;
}

bool SdlPort::WaitEvents(std::optional<int64_t> deadlineUs, PortEvents& to) {
  UpdatePads();
  SDL_Event event;
  bool got = SDL_PollEvent(&event) != 0;
  if (!got) {
    const int64_t now = NowUs();
    if (deadlineUs && *deadlineUs <= now) {
      return true;
    }
    const int timeoutMs =
        deadlineUs ? static_cast<int>(std::max<int64_t>((*deadlineUs - now + 999) / 1000, 1)) : -1;
    got = WaitEvent(event, timeoutMs);
    if (!got && !deadlineUs && !PadsPlugged()) {
      return false;  // an endless wait came back empty: SDL's queue failed
    }
  }
  while (got) {
    Handle(event, to);
    got = SDL_PollEvent(&event) != 0;
  }
  return true;
}

void SdlPort::Show() {
  TakeLabelFont();
  SDL_SetWindowPosition(window_.get(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
  if (driver_ != "x11" || MapX11Window(window_.get())) {
    SDL_ShowWindow(window_.get());
  }
  shown_ = true;
  presenter_->Reset();
  if (!presenter_->Ready()) {
    // Running on with nothing on screen would leave the player a program they cannot see.
    throw ShellError("sorvane: the " + driver_ +
                     " video driver gives the window nothing to draw in (" + presenter_->Failure() +
                     "); try SDL_VIDEODRIVER=x11 or wayland");
  }
}

void SdlPort::SetTitle(const std::string& title) {
  SDL_SetWindowTitle(window_.get(), title.c_str());
}

bool SdlPort::Fullscreen() const {
  return (SDL_GetWindowFlags(window_.get()) & SDL_WINDOW_FULLSCREEN) != 0;
}

bool SdlPort::SetFullscreen(bool on) {
  if (on == Fullscreen() ||
      SDL_SetWindowFullscreen(window_.get(), on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    return false;
  }
  presenter_->Reset();
  return true;
}

void SdlPort::OpenController(int deviceIndex) {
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

bool SdlPort::MessageBox(const std::string& text, const std::string& title) {
  // Also on stderr: a box may fail to show, or show where nobody looks.
  std::fprintf(stderr, "%s: %s\n", OneLine(title).c_str(), OneLine(text).c_str());
  if (!boxHelper_) {
    SDL_Window* parent = shown_ ? window_.get() : nullptr;
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_WARNING, title.c_str(), text.c_str(), parent);
    return false;
  }
  if (ShowBoxInHelper(title, text, TerminationAsked) == BoxOutcome::kQuit) {
    throw ProgramExit{0};
  }
  return false;
}

ScoreStore& SdlPort::Scores() {
  if (directories_.data) {
    return scores_;
  }
  return sessionScores_;
}

std::unique_ptr<MediaSoundCues> SdlPort::OpenSound() {
  MixerCueBackend* mixer = nullptr;
  std::unique_ptr<MediaSoundCues> cues = CreateMixerSoundCues(&mixer);
  audio_ = mixer;
  return cues;
}

std::optional<std::string> SdlPort::Environment(const char* name) {
  const char* value = GetEnv(name);
  if (value == nullptr) {
    return std::nullopt;
  }
  return std::string(value);
}

void SdlPort::Handle(const SDL_Event& event, PortEvents& to) {
  switch (event.type) {
    case SDL_QUIT:
      to.Window(WindowEvent::kClose);
      return;
    case SDL_WINDOWEVENT:
      HandleWindowEvent(event.window, to);
      return;
    case SDL_DROPFILE: {
      // SDL hands the name over in UTF-8, which is what a path holds here.
      const std::unique_ptr<char, decltype(&SDL_free)> file(event.drop.file, &SDL_free);
      if (file) {
        to.FileDropped(std::filesystem::path(file.get()));
      }
      return;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      if (TogglesFullscreen(event.key)) {
        to.FullscreenKeyPressed();
        return;
      }
      if (IsShellKey(event.key)) {
        if (const std::optional<ShellKey> key = ShellKeyPressed(event.key)) {
          to.ShellKeyPressed(*key);
        }
        return;  // the shell's own keys, never the game's
      }
      break;
    case SDL_JOYDEVICEADDED:
    case SDL_JOYDEVICEREMOVED:
      CountPads();
      return;
    case SDL_CONTROLLERDEVICEADDED:
    case SDL_CONTROLLERDEVICEREMOVED:
      CountPads();
      HandlePad(event, to);
      return;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
    case SDL_CONTROLLERAXISMOTION:
      HandlePad(event, to);
      return;
    default:
      break;
  }
  if (std::optional<RawInput> input = ReadInput(event, presenter_->CurrentPlacement())) {
    to.Input(*input);
  }
}

void SdlPort::HandlePad(const SDL_Event& event, PortEvents& to) {
  if (event.type == SDL_CONTROLLERDEVICEADDED) {
    OpenController(event.cdevice.which);
    return;
  }
  if ((event.type == SDL_CONTROLLERBUTTONDOWN || event.type == SDL_CONTROLLERBUTTONUP) &&
      event.cbutton.button == SDL_CONTROLLER_BUTTON_START) {
    if (event.type == SDL_CONTROLLERBUTTONDOWN) {
      to.ShellKeyPressed(ShellKey::kPause);
    }
    return;
  }
  if (const std::optional<PadEvent> pad = PadEventOf(event)) {
    to.Pad(*pad);
  }
  if (event.type == SDL_CONTROLLERDEVICEREMOVED) {
    controllers_.erase(event.cdevice.which);
  }
}

void SdlPort::HandleWindowEvent(const SDL_WindowEvent& event, PortEvents& to) {
  switch (event.event) {
    case SDL_WINDOWEVENT_CLOSE:
      to.Window(WindowEvent::kClose);
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      to.Window(WindowEvent::kFocusLost);
      break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      to.Window(WindowEvent::kFocusGained);
      break;
    case SDL_WINDOWEVENT_EXPOSED:
      // Repainted from the window surface as it stands, so a sleeping game stays visible
      // without the form being drawn anew in the middle of a frame.
      if (shown_ && !presenter_->Repaint()) {
        presenter_->Reset();
        to.Window(WindowEvent::kPictureLost);
      }
      break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_DISPLAY_CHANGED:
      presenter_->Reset();
      to.Window(WindowEvent::kPictureLost);
      break;
    default:
      break;
  }
}

}  // namespace sorvane
