// The SDL platform on SDL's dummy video driver: presentation, caption, input queue, close.
#include "shell/sdl/sdl_platform.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/harness/headless_platform.h"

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
    platform.reset();
    platform = std::make_unique<SdlPlatform>();
    platform->AttachForm(title.game.form);
    platform->ShowWindow();
  }

  // The window's pixel at the centre of a logical pixel.
  Rgb8 Shown(int lx, int ly) const {
    SDL_Surface* s = SDL_GetWindowSurface(platform->Window());
    const int scale = platform->Scale();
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
    const int scale = platform->Scale();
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
  std::unique_ptr<SdlPlatform> platform;
};

TEST_F(DummyWindow, ShowsTheTitleScreenAtItsScaleUnderTheFormsCaption) {
  EXPECT_STREQ(SDL_GetWindowTitle(platform->Window()), "Sorvane 1.05");
  int w = 0;
  int h = 0;
  SDL_GetWindowSize(platform->Window(), &w, &h);
  EXPECT_EQ(w, kClientWidth * platform->Scale());
  EXPECT_EQ(h, kClientHeight * platform->Scale());
  EXPECT_FALSE(SDL_GetWindowFlags(platform->Window()) & SDL_WINDOW_RESIZABLE);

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
  EXPECT_STREQ(SDL_GetWindowTitle(platform->Window()), "Sorvane 1.05 test");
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

TEST_F(DummyWindow, ACloseEndsASleepAtOnceAndComesBeforeQueuedInput) {
  for (const bool windowClose : {false, true}) {
    Restart();  // a fresh platform for each kind of close request
    PushMouse(SDL_MOUSEBUTTONDOWN, 340, 165);
    SDL_Event close{};
    if (windowClose) {
      close.type = SDL_WINDOWEVENT;
      close.window.event = SDL_WINDOWEVENT_CLOSE;
      close.window.windowID = SDL_GetWindowID(platform->Window());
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

}  // namespace
}  // namespace sorvane
