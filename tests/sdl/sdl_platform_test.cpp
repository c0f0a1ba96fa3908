// The shell on the SDL port, on SDL's dummy video driver: presentation, caption, input queue,
// close; and the display check before a window opens.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/sdl/sdl_port.h"
#include "tests/harness/headless_platform.h"
#include "tests/sdl/sdl_shell.h"

namespace sorvane {
namespace {

struct Rgb8 {
  int r, g, b;
  bool operator==(const Rgb8&) const = default;
};

class DummyWindow : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    setenv("SDL_VIDEODRIVER", "dummy", 1);  // NOLINT(concurrency-mt-unsafe)
  }

  void SetUp() override {
    title.Load();
    Restart();
  }

  // A fresh platform on the same form; SDL allows only one at a time.
  void Restart() {
    sdl.reset();
    sdl = std::make_unique<testing::SdlShell>();
    platform = &sdl->shell;
    port = &sdl->port;
    platform->AttachForm(title.game.form);
    platform->ShowWindow();
  }

  // The window's pixel at the centre of a logical pixel.
  Rgb8 Shown(int lx, int ly) const {
    SDL_Surface* s = SDL_GetWindowSurface(port->Window());
    const int scale = port->Scale();
    const int x = lx * scale + scale / 2;
    const int y = ly * scale + scale / 2;
    const auto* row = static_cast<const uint8_t*>(s->pixels) + static_cast<ptrdiff_t>(y) * s->pitch;
    const uint32_t pixel = reinterpret_cast<const uint32_t*>(row)[x];
    Uint8 r = 0;
    Uint8 g = 0;
    Uint8 b = 0;
    SDL_GetRGB(pixel, s->format, &r, &g, &b);
    return {r, g, b};
  }

  void Push(SDL_Event e) const { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }

  void PushMouse(Uint32 type, int lx, int ly) const {
    SDL_Event e{};
    e.type = type;
    const int scale = port->Scale();
    if (type == SDL_MOUSEMOTION) {
      e.motion.x = lx * scale;
      e.motion.y = ly * scale;
    } else {
      e.button.button = SDL_BUTTON_LEFT;
      e.button.x = lx * scale;
      e.button.y = ly * scale;
    }
    Push(e);
  }

  void PushKey(Uint32 type, SDL_Keycode key) const {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = key;
    Push(e);
  }

  testing::HeadlessGame title;  // its form after start-up is the title screen
  std::unique_ptr<testing::SdlShell> sdl;
  Shell* platform = nullptr;
  SdlPort* port = nullptr;
};

TEST_F(DummyWindow, ShowsTheTitleScreenAtItsScaleUnderTheFormsCaption) {
  EXPECT_STREQ(SDL_GetWindowTitle(port->Window()), "Sorvane 1.05");
  int w = 0;
  int h = 0;
  SDL_GetWindowSize(port->Window(), &w, &h);
  EXPECT_EQ(w, kClientWidth * port->Scale());
  EXPECT_EQ(h, kClientHeight * port->Scale());
  // The player may resize it, down to the frame at 1x.
  EXPECT_TRUE(SDL_GetWindowFlags(port->Window()) & SDL_WINDOW_RESIZABLE);
  SDL_GetWindowMinimumSize(port->Window(), &w, &h);
  EXPECT_EQ(w, kClientWidth);
  EXPECT_EQ(h, kClientHeight);

  const Rgb8 grey{192, 192, 192};
  const Rgb8 black{0, 0, 0};
  for (int x = 328; x < 328 + 73; ++x) {  // Shape1(0): outline grey, inside black
    ASSERT_EQ(Shown(x, 158), grey) << x;
    ASSERT_EQ(Shown(x, 173), grey) << x;
  }
  EXPECT_EQ(Shown(328, 165), grey);
  EXPECT_EQ(Shown(400, 165), grey);
  EXPECT_EQ(Shown(330, 165), black);
  EXPECT_EQ(Shown(4, 4), black);  // the form's background after start-up
}

TEST_F(DummyWindow, CaptionAndPictureFollowTheFormAtTheNextEventProcessing) {
  title.game.form.caption = "Sorvane 1.05 test";
  title.game.form.Picture1.surface.SetPixel(0, 0, kBlue);
  platform->PumpEvents();
  EXPECT_STREQ(SDL_GetWindowTitle(port->Window()), "Sorvane 1.05 test");
  EXPECT_EQ(Shown(8, 8), (Rgb8{0, 0, 255}));

  title.game.form.Shape1(0).visible = false;
  platform->Refresh();
  EXPECT_EQ(Shown(328, 158), (Rgb8{0, 0, 0}));
}

TEST_F(DummyWindow, AnUnchangedFormIsNotComposedAgain) {
  const int before = platform->Compositions();
  platform->PumpEvents();
  platform->Refresh();
  PushKey(SDL_KEYDOWN, SDLK_SPACE);  // so that the wait returns
  platform->WaitForEvents();
  EXPECT_EQ(platform->Compositions(), before);

  title.game.form.LStart(0).foreColor = kWhite;  // the hover highlight
  platform->Refresh();
  EXPECT_EQ(platform->Compositions(), before + 1);
  title.game.form.Picture1.surface.SetPixel(1, 1, kRed);
  platform->PumpEvents();
  EXPECT_EQ(platform->Compositions(), before + 2);
  EXPECT_EQ(Shown(9, 9), (Rgb8{255, 0, 0}));
}

TEST_F(DummyWindow, InputIsQueuedInOrderAndHitTestedWhenTaken) {
  PushKey(SDL_KEYDOWN, SDLK_RIGHT);
  PushKey(SDL_KEYDOWN, SDLK_a);  // ignored
  PushMouse(SDL_MOUSEMOTION, 100, 100);
  PushMouse(SDL_MOUSEMOTION, 120, 100);
  PushMouse(SDL_MOUSEMOTION, 340, 165);  // only the newest motion of a run of them counts
  PushMouse(SDL_MOUSEBUTTONDOWN, 340, 165);
  PushKey(SDL_KEYUP, SDLK_RIGHT);
  platform->PumpEvents();

  std::vector<FormEvent> got;
  while (std::optional<FormEvent> e = platform->NextEvent()) {
    got.push_back(*e);
  }
  ASSERT_EQ(got.size(), 4U);
  EXPECT_EQ(got[0].kind, FormEvent::Kind::kKeyDown);
  EXPECT_EQ(got[0].key, kVkRight);
  EXPECT_EQ(got[1].kind, FormEvent::Kind::kEntryMouseMove);
  EXPECT_EQ(got[1].index, 0);
  EXPECT_EQ(got[2].kind, FormEvent::Kind::kEntryMouseDown);
  EXPECT_EQ(got[2].index, 0);
  EXPECT_EQ(got[3].kind, FormEvent::Kind::kKeyUp);
}

TEST_F(DummyWindow, WaitForEventsReturnsAtOnceWhenInputIsPending) {
  PushKey(SDL_KEYDOWN, SDLK_SPACE);
  platform->WaitForEvents();
  const std::optional<FormEvent> e = platform->NextEvent();
  ASSERT_TRUE(e.has_value());
  EXPECT_EQ(e->key, kVkSpace);
}

// A file dropped on the window reaches the shell by its name as SDL gives it, as a replay to
// watch from the idle wait.
TEST_F(DummyWindow, AFileDroppedOnTheWindowIsAskedToBeWatched) {
  std::vector<WatchAsk> asks;
  platform->SetWatch([&asks](const WatchAsk& ask) { asks.push_back(ask); });
  SDL_Event drop{};
  drop.type = SDL_DROPFILE;
  drop.drop.file = SDL_strdup("/somewhere/a shared run.replay");  // the port frees it
  Push(drop);
  platform->PumpEvents();
  PushKey(SDL_KEYDOWN, SDLK_DOWN);  // the menu's input, which ends the idle wait after the watch
  platform->WaitForEvents();
  ASSERT_EQ(asks.size(), 1U);
  EXPECT_EQ(asks[0].from, WatchAsk::From::kDrop);
  EXPECT_EQ(asks[0].file, std::filesystem::path("/somewhere/a shared run.replay"));
}

TEST_F(DummyWindow, ACloseEndsASleepAtOnceAndComesBeforeQueuedInput) {
  for (const bool windowClose : {false, true}) {
    Restart();  // a fresh platform for each kind of close request
    PushMouse(SDL_MOUSEBUTTONDOWN, 340, 165);
    SDL_Event close{};
    if (windowClose) {
      close.type = SDL_WINDOWEVENT;
      close.window.event = SDL_WINDOWEVENT_CLOSE;
      close.window.windowID = SDL_GetWindowID(port->Window());
    } else {
      close.type = SDL_QUIT;
    }
    ASSERT_NO_FATAL_FAILURE(Push(close));
    // A whole minute asked for: the pending close must end it without waiting.
    EXPECT_TRUE(platform->Sleep(60000));
    EXPECT_TRUE(platform->Sleep(60000));  // and any later sleep too
    const std::optional<FormEvent> e = platform->NextEvent();
    ASSERT_TRUE(e.has_value());
    EXPECT_EQ(e->kind, FormEvent::Kind::kUnload);
  }
}

std::vector<FormEvent> Drain(Shell& platform) {
  std::vector<FormEvent> got;
  while (std::optional<FormEvent> e = platform.NextEvent()) {
    got.push_back(*e);
  }
  return got;
}

TEST_F(DummyWindow, TheFullscreenKeysSwitchTheWindowAndNeverReachTheGame) {
  // On the title screen, where a plain Enter would choose Start.
  const auto press = [this](SDL_Keycode key, Uint16 mods) {
    for (const Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
      SDL_Event e{};
      e.type = type;
      e.key.keysym.sym = key;
      e.key.keysym.mod = mods;
      Push(e);
    }
    platform->PumpEvents();
  };
  ASSERT_FALSE(platform->Fullscreen());
  press(SDLK_RETURN, KMOD_LALT);
  EXPECT_TRUE(platform->Fullscreen());
  EXPECT_TRUE(Drain(*platform).empty());
  press(SDLK_F11, KMOD_NONE);
  EXPECT_FALSE(platform->Fullscreen());
  press(SDLK_KP_ENTER, KMOD_RALT);
  EXPECT_TRUE(platform->Fullscreen());
  press(SDLK_F11, KMOD_NONE);
  EXPECT_FALSE(platform->Fullscreen());
  EXPECT_TRUE(Drain(*platform).empty());
}

TEST_F(DummyWindow, MenuKeysAndThePadsAHighlightAndChooseOnlyBetweenRuns) {
  bool running = false;
  platform->SetRunActive([&running] { return running; });
  SDL_Event a{};
  a.type = SDL_CONTROLLERBUTTONDOWN;
  a.cbutton.which = 5;
  a.cbutton.button = SDL_CONTROLLER_BUTTON_A;

  PushKey(SDL_KEYDOWN, SDLK_DOWN);
  PushKey(SDL_KEYDOWN, SDLK_SPACE);  // the jump key, not a choice
  PushKey(SDL_KEYDOWN, SDLK_RETURN);
  Push(a);
  platform->PumpEvents();
  std::vector<FormEvent> got;
  // Taken one at a time, with the hover handler applied between, as DoEvents does.
  while (std::optional<FormEvent> e = platform->NextEvent()) {
    got.push_back(*e);
    if (e->kind == FormEvent::Kind::kEntryMouseMove) {
      title.game.form.Shape1(0).borderColor = kWhite;
    }
  }
  ASSERT_EQ(got.size(), 5U);
  EXPECT_EQ(got[0].kind, FormEvent::Kind::kFormMouseMove);
  EXPECT_EQ(got[1].kind, FormEvent::Kind::kEntryMouseMove);
  EXPECT_EQ(got[1].index, 0);
  EXPECT_EQ(got[2].kind, FormEvent::Kind::kKeyDown);
  EXPECT_EQ(got[2].key, kVkSpace);
  EXPECT_EQ(got[3].kind, FormEvent::Kind::kEntryMouseDown);
  EXPECT_EQ(got[3].index, 0);
  EXPECT_EQ(got[4].kind, FormEvent::Kind::kEntryMouseDown);
  EXPECT_EQ(got[4].index, 0);

  // In a run (menu hidden), Enter and the arrows up/down do nothing; the pad's A is space.
  running = true;
  title.game.form.LStart(0).visible = false;
  a.type = SDL_CONTROLLERBUTTONUP;
  Push(a);  // the release of the press that chose: silent
  a.type = SDL_CONTROLLERBUTTONDOWN;
  Push(a);
  PushKey(SDL_KEYDOWN, SDLK_RETURN);
  PushKey(SDL_KEYDOWN, SDLK_UP);
  platform->PumpEvents();
  got = Drain(*platform);
  ASSERT_EQ(got.size(), 1U);
  EXPECT_EQ(got[0].kind, FormEvent::Kind::kKeyDown);
  EXPECT_EQ(got[0].key, kVkSpace);
}

// Pushes the events of a scene from inside the hold: the platform asks whether a run is active
// right before it starts holding.
class HoldScene {
 public:
  explicit HoldScene(std::vector<SDL_Event> duringHold) : events_(std::move(duringHold)) {}
  bool operator()() {
    for (SDL_Event& e : events_) {
      SDL_PushEvent(&e);
    }
    events_.clear();
    return true;
  }

 private:
  std::vector<SDL_Event> events_;
};

SDL_Event WindowEvent(SdlPort& port, Uint8 what) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = what;
  e.window.windowID = SDL_GetWindowID(port.Window());
  return e;
}

TEST_F(DummyWindow, ALostFocusHoldsARunUntilItComesBackAndKeyUpsMeanwhileStillArrive) {
  SDL_Event released{};
  released.type = SDL_KEYUP;
  released.key.keysym.sym = SDLK_RIGHT;
  platform->SetRunActive(HoldScene({released, WindowEvent(*port, SDL_WINDOWEVENT_FOCUS_GAINED)}));
  Push(WindowEvent(*port, SDL_WINDOWEVENT_FOCUS_LOST));
  platform->PumpEvents();
  EXPECT_EQ(platform->Holds(), 1);
  EXPECT_FALSE(platform->Paused());
  const std::vector<FormEvent> got = Drain(*platform);
  ASSERT_EQ(got.size(), 1U);
  EXPECT_EQ(got[0].kind, FormEvent::Kind::kKeyUp);
  EXPECT_EQ(got[0].key, kVkRight);

  // Focus back: the next event processing does not hold.
  platform->PumpEvents();
  EXPECT_EQ(platform->Holds(), 1);
}

TEST_F(DummyWindow, ACloseEndsTheHoldAndComesFirst) {
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  platform->SetRunActive(HoldScene({quit}));
  Push(WindowEvent(*port, SDL_WINDOWEVENT_FOCUS_LOST));
  platform->PumpEvents();
  EXPECT_EQ(platform->Holds(), 1);
  const std::optional<FormEvent> e = platform->NextEvent();
  ASSERT_TRUE(e.has_value());
  EXPECT_EQ(e->kind, FormEvent::Kind::kUnload);
}

TEST_F(DummyWindow, NoHoldBetweenRunsOrWithoutARealFocusLoss) {
  bool asked = false;
  platform->SetRunActive([&asked] {
    asked = true;
    return false;
  });
  Push(WindowEvent(*port, SDL_WINDOWEVENT_FOCUS_LOST));
  platform->PumpEvents();  // on the menu: plays on
  EXPECT_TRUE(asked);
  EXPECT_EQ(platform->Holds(), 0);

  // A window that was never told it lost focus runs, whether or not it ever had it.
  Restart();
  platform->SetRunActive([] { return true; });
  platform->PumpEvents();
  EXPECT_EQ(platform->Holds(), 0);
}

// While a controller is plugged in the platform waits in slices of its own, because SDL can only
// poll one: every wait must still end for the controller's input, other input and a close.
class WithAController : public DummyWindow {
 protected:
  static void SetUpTestSuite() {
    DummyWindow::SetUpTestSuite();
    // The dummy driver's window never has the focus, and SDL drops a controller's input then.
    setenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1", 1);  // NOLINT(concurrency-mt-unsafe)
  }
  static void TearDownTestSuite() {
    unsetenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS");  // NOLINT(concurrency-mt-unsafe)
  }

  void SetUp() override {
    DummyWindow::SetUp();
    PlugIn();
  }

  // Into the platform as it is now: a restart shuts SDL down, and the controller goes with it.
  void PlugIn() {
    platform->PumpEvents();  // the platform's first wait after showing starts its controllers
    const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, 15, 0);
    ASSERT_GE(index, 0) << SDL_GetError();
    pad = SDL_JoystickOpen(index);
    ASSERT_NE(pad, nullptr) << SDL_GetError();
    platform->PumpEvents();  // the platform opens it as a game controller
    Drain(*platform);
  }

  void TearDown() override {
    if (pad != nullptr) {
      SDL_JoystickClose(pad);
    }
  }

  SDL_Joystick* pad = nullptr;
};

TEST_F(WithAController, TheIdleWaitEndsForTheControllersPressAndForAKey) {
  platform->SetRunActive([] { return true; });  // in a run the pad's A is the jump key
  ASSERT_EQ(SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_A, SDL_PRESSED), 0);
  platform->WaitForEvents();
  std::vector<FormEvent> got = Drain(*platform);
  ASSERT_EQ(got.size(), 1U);
  EXPECT_EQ(got[0].kind, FormEvent::Kind::kKeyDown);
  EXPECT_EQ(got[0].key, kVkSpace);

  PushKey(SDL_KEYDOWN, SDLK_LEFT);
  platform->WaitForEvents();
  got = Drain(*platform);
  ASSERT_EQ(got.size(), 1U);
  EXPECT_EQ(got[0].key, kVkLeft);
}

TEST_F(WithAController, APendingCloseEndsEveryWaitAtOnce) {
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  const std::vector<std::pair<std::string, std::function<void()>>> waits = {
      {"idle wait", [&] { platform->WaitForEvents(); }},
      {"a minute's pause", [&] { EXPECT_TRUE(platform->Sleep(60000)); }},
      {"hold for lost focus",
       [&] {
         platform->SetRunActive(HoldScene({quit}));
         Push(WindowEvent(*port, SDL_WINDOWEVENT_FOCUS_LOST));
         platform->PumpEvents();
         EXPECT_EQ(platform->Holds(), 1);
       }},
  };
  for (const auto& [what, wait] : waits) {
    Restart();
    ASSERT_NO_FATAL_FAILURE(PlugIn());
    if (what != "hold for lost focus") {
      Push(quit);
    }
    wait();
    const std::optional<FormEvent> e = platform->NextEvent();
    ASSERT_TRUE(e.has_value()) << what;
    EXPECT_EQ(e->kind, FormEvent::Kind::kUnload) << what;
  }
}

TEST_F(DummyWindow, AFailedMessageBoxLeavesOneLineOnStderr) {
  ::testing::internal::CaptureStderr();
  platform->MessageBox("Line one\r\nline two", "Sorvane");
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(err, "Sorvane: Line one  line two\n");
}

TEST_F(DummyWindow, EndProgramEndsWithStatusZeroAndDirectoriesAreBesideTheProgram) {
  bool ended = false;
  try {
    platform->EndProgram();
  } catch (const ProgramExit& exit) {
    ended = true;
    EXPECT_EQ(exit.status, 0);
  }
  EXPECT_TRUE(ended);
  // The test program runs from the build tree, which is not an installed prefix.
  EXPECT_EQ(platform->ResourceDir(), platform->DataDir());
  EXPECT_TRUE(std::filesystem::exists(platform->ResourceDir() / "sdl_platform_test"));
}

// A start with no display fails loudly instead of running in an invisible window.
EnvLookup Env(const std::map<std::string, std::string>& vars) {
  return [vars](const char* name) -> const char* {
    const auto it = vars.find(name);
    return it == vars.end() ? nullptr : it->second.c_str();
  };
}

TEST(DisplayCheck, NeedsADisplayOrAnExplicitDriver) {
  struct Case {
    std::map<std::string, std::string> env;
    bool available;
  };
  const std::vector<Case> cases = {
      {{}, false},
      {{{"DISPLAY", ""}}, false},
      {{{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}}, false},
      {{{"HOME", "/root"}}, false},
      {{{"DISPLAY", ":0"}}, true},
      {{{"WAYLAND_DISPLAY", "wayland-0"}}, true},
      {{{"SDL_VIDEODRIVER", "dummy"}}, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DisplayAvailable(Env(c.env)), c.available) << c.env.size();
  }
}

// A driver that shows nothing is the program's error whether SDL fell back to it or the user
// named it; only the suites that say so may run on one.
TEST(DisplayCheck, AnInvisibleDriverIsAnErrorButForTheSuitesThatSaySo) {
  constexpr auto kRefused = InvisibleDrivers::kRefused;
  struct Case {
    const char* driver;
    std::map<std::string, std::string> env;
    InvisibleDrivers drivers;
    std::string error;  // empty: none
  };
  const std::string kNeed = "; the game needs a graphical session";
  const std::vector<Case> cases = {
      {"offscreen",
       {{"DISPLAY", ":9"}},
       kRefused,
       "sorvane: could not open the display :9" + kNeed},
      {"dummy",
       {{"WAYLAND_DISPLAY", "w-1"}},
       kRefused,
       "sorvane: could not open the display w-1" + kNeed},
      {"evdev", {{"DISPLAY", ":9"}}, kRefused, "sorvane: could not open the display :9" + kNeed},
      {"dummy",
       {{"SDL_VIDEODRIVER", "dummy"}},
       kRefused,
       "sorvane: the dummy video driver shows no window (SDL_VIDEODRIVER=dummy)" + kNeed},
      {"offscreen",
       {{"SDL_VIDEODRIVER", "offscreen"}, {"DISPLAY", ":0"}},
       kRefused,
       "sorvane: the offscreen video driver shows no window (SDL_VIDEODRIVER=offscreen)" + kNeed},
      {"dummy", {{"SDL_VIDEODRIVER", "dummy"}}, InvisibleDrivers::kAllowedForSuites, ""},
      {"x11", {{"DISPLAY", ":9"}}, kRefused, ""},
      {"wayland", {{"SDL_VIDEODRIVER", "wayland"}}, kRefused, ""},
      {nullptr, {{"DISPLAY", ":9"}}, kRefused, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(InvisibleDriverError(c.driver, Env(c.env), c.drivers), c.error)
        << (c.driver != nullptr ? c.driver : "none");
  }
}

}  // namespace
}  // namespace sorvane
