// The shell's keys on the SDL platform (dummy video, disk audio): none reaches the game; P, Esc
// and a controller's Start hold a run until pressed again; M silences what the audio device
// writes, and the sound keys' changes are handed on to be kept.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/sdl/cue_mixer_backend.h"
#include "platform/sdl/sdl_port.h"
#include "tests/harness/file_bytes.h"
#include "tests/harness/headless_platform.h"
#include "tests/sdl/sdl_shell.h"
#include "toolkit/cue_command_parser.h"
#include "toolkit/cue_player.h"

namespace sorvane {
namespace {

namespace fs = std::filesystem;

const fs::path kRepo = fs::path(__FILE__).parent_path().parent_path().parent_path();

SDL_Event KeyEvent(Uint32 type, SDL_Keycode key, Uint8 repeat = 0, Uint16 mod = KMOD_NONE) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.sym = key;
  e.key.keysym.mod = mod;
  e.key.repeat = repeat;
  return e;
}

SDL_Event StartButton(Uint32 type) {
  SDL_Event e{};
  e.type = type;
  e.cbutton.button = SDL_CONTROLLER_BUTTON_START;
  return e;
}

void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }

class ShellKeyInput : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    setenv("SDL_VIDEODRIVER", "dummy", 1);  // NOLINT(concurrency-mt-unsafe)
  }

  void SetUp() override {
    title.Load();
    sdl = std::make_unique<testing::SdlShell>();
    platform = &sdl->shell;
    platform->AttachForm(title.game.form);
    platform->SetRunActive([this] { return runActive; });
    platform->SetSoundGain([this](double gain) { gains.push_back(gain); });
    platform->SetKeepSettings([this](const SettingsChange& change) { change(kept); });
    platform->ShowWindow();
  }

  // What the game is handed after one event processing.
  // SDL ends a poll cycle at a sentinel it queued, so events pushed behind one wait for the next
  // pump: pumps until the queue is empty.
  std::vector<FormEvent> Delivered() {
    do {
      platform->PumpEvents();
    } while (SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0);
    std::vector<FormEvent> events;
    while (const std::optional<FormEvent> event = platform->NextEvent()) {
      events.push_back(*event);
    }
    return events;
  }

  testing::HeadlessGame title;
  std::unique_ptr<testing::SdlShell> sdl;
  Shell* platform = nullptr;
  bool runActive = false;
  std::vector<double> gains;
  ShellSettings kept;
};

TEST_F(ShellKeyInput, NoShellKeyReachesTheGame) {
  for (const bool inRun : {false, true}) {
    runActive = inRun;
    for (const SDL_Keycode key : {SDLK_m, SDLK_MINUS, SDLK_KP_MINUS, SDLK_PLUS, SDLK_EQUALS,
                                  SDLK_KP_PLUS, SDLK_p, SDLK_ESCAPE}) {
      // A press and its release: a pause key pressed twice holds nothing at the next pump.
      Push(KeyEvent(SDL_KEYDOWN, key));
      Push(KeyEvent(SDL_KEYUP, key));
      Push(KeyEvent(SDL_KEYDOWN, key, 1));  // auto-repeat does nothing at all
      Push(KeyEvent(SDL_KEYUP, key));
    }
    Push(KeyEvent(SDL_KEYDOWN, SDLK_p));
    Push(KeyEvent(SDL_KEYDOWN, SDLK_ESCAPE));
    Push(KeyEvent(SDL_KEYDOWN, SDLK_RIGHT));
    const std::vector<FormEvent> events = Delivered();
    ASSERT_EQ(events.size(), 1U) << "in a run: " << inRun;
    EXPECT_EQ(events[0].kind, FormEvent::Kind::kKeyDown);
    EXPECT_EQ(events[0].key, kVkRight);
  }
  EXPECT_EQ(platform->Holds(), 0);
}

TEST_F(ShellKeyInput, PEscAndStartHoldARunUntilPressedAgain) {
  struct Case {
    const char* name;
    SDL_Event pause;
    SDL_Event resume;
  };
  const std::vector<Case> cases = {
      {"Esc", KeyEvent(SDL_KEYDOWN, SDLK_ESCAPE), KeyEvent(SDL_KEYDOWN, SDLK_ESCAPE)},
      {"P", KeyEvent(SDL_KEYDOWN, SDLK_p), KeyEvent(SDL_KEYDOWN, SDLK_p)},
      {"P then Esc", KeyEvent(SDL_KEYDOWN, SDLK_p), KeyEvent(SDL_KEYDOWN, SDLK_ESCAPE)},
      {"Start", StartButton(SDL_CONTROLLERBUTTONDOWN), StartButton(SDL_CONTROLLERBUTTONDOWN)},
  };
  runActive = true;
  int holds = 0;
  for (const Case& c : cases) {
    bool sawPause = false;
    platform->onHold = [&] {
      sawPause = platform->Paused();
      // Keys pressed while held wait for the game; the pause key itself never reaches it.
      Push(KeyEvent(SDL_KEYDOWN, SDLK_LEFT));
      Push(KeyEvent(SDL_KEYUP, SDLK_p));
      if (c.resume.type == SDL_CONTROLLERBUTTONDOWN) {
        Push(StartButton(SDL_CONTROLLERBUTTONUP));
      }
      Push(c.resume);
    };
    Push(c.pause);
    const std::vector<FormEvent> events = Delivered();
    EXPECT_TRUE(sawPause) << c.name;
    EXPECT_EQ(platform->Holds(), ++holds) << c.name;
    EXPECT_FALSE(platform->Paused()) << c.name;
    ASSERT_EQ(events.size(), 1U) << c.name;
    EXPECT_EQ(events[0].key, kVkLeft) << c.name;
  }
  platform->onHold = nullptr;
}

TEST_F(ShellKeyInput, APauseKeyOnTheMenuOrAtARunsEndHoldsNothing) {
  Push(KeyEvent(SDL_KEYDOWN, SDLK_p));  // the title: no run to hold
  EXPECT_TRUE(Delivered().empty());
  runActive = true;
  Push(KeyEvent(SDL_KEYDOWN, SDLK_p));
  runActive = false;  // the run ended before the next pump
  EXPECT_TRUE(Delivered().empty());
  runActive = true;  // the next run starts free
  Push(KeyEvent(SDL_KEYDOWN, SDLK_RIGHT));
  EXPECT_EQ(Delivered().size(), 1U);
  EXPECT_EQ(platform->Holds(), 0);
}

TEST_F(ShellKeyInput, SoundKeysSetTheGainAndHandOnWhatChanged) {
  ASSERT_EQ(gains, std::vector<double>{1.0});  // told at once
  kept.language = Language::kEnglish;          // something no sound key touches
  for (const SDL_Keycode key : {SDLK_m, SDLK_m, SDLK_MINUS, SDLK_KP_MINUS, SDLK_EQUALS}) {
    Push(KeyEvent(SDL_KEYDOWN, key));
  }
  Push(KeyEvent(SDL_KEYDOWN, SDLK_SEMICOLON));  // ';' alone is no key of ours
  Delivered();
  ASSERT_EQ(gains.size(), 6U);
  EXPECT_DOUBLE_EQ(gains[1], 0.0);
  EXPECT_DOUBLE_EQ(gains[2], 1.0);
  EXPECT_DOUBLE_EQ(gains[3], 0.81);
  EXPECT_DOUBLE_EQ(gains[4], 0.64);
  EXPECT_DOUBLE_EQ(gains[5], 0.81);
  EXPECT_EQ(kept.volume, 90);
  EXPECT_FALSE(kept.muted);
  EXPECT_EQ(kept.language, Language::kEnglish);
  Push(KeyEvent(SDL_KEYDOWN, SDLK_SEMICOLON, 0, KMOD_LSHIFT));  // '+' on a Japanese layout
  Push(KeyEvent(SDL_KEYDOWN, SDLK_KP_PLUS));
  Push(KeyEvent(SDL_KEYDOWN, SDLK_m));
  Delivered();
  EXPECT_EQ(kept.volume, 100);
  EXPECT_TRUE(kept.muted);
}

TEST(ShellStart, TheSettingsInEffectSetTheGainScaleAndDataFolderAtOnce) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);  // NOLINT(concurrency-mt-unsafe)
  testing::HeadlessPlatform scratch;
  ShellSettings settings;
  settings.muted = true;
  settings.volume = 50;
  settings.scale = 2;
  testing::SdlShell sdl(settings, scratch.Folder());
  Shell& platform = sdl.shell;
  std::vector<double> gains;
  platform.SetSoundGain([&gains](double gain) { gains.push_back(gain); });
  EXPECT_EQ(gains, std::vector<double>{0.0});
  EXPECT_EQ(sdl.port.Scale(), 2);
  EXPECT_EQ(platform.DataDir(), scratch.Folder());
  EXPECT_TRUE(platform.Controls().Muted());
  EXPECT_EQ(platform.Controls().Volume(), 50);
}

constexpr size_t kBufferBytes = size_t{kCueBufferFrames} * kCueOutputChannels * 2;

// Counts the mixer's buffers from its audio thread, and where the first one lands in the disk
// driver's file: the driver writes each buffer on that thread right after mixing it, so at a
// buffer's mixing the file holds the buffers before it (less what its stdio buffer still holds,
// a few buffers; the cue's silence on either side of it covers that).
struct BufferLog {
  explicit BufferLog(fs::path outputFile) : output(std::move(outputFile)) {}

  fs::path output;
  std::mutex mutex;
  std::condition_variable changed;
  size_t buffers = 0;
  uintmax_t firstOffset = 0;

  void Mixed() {
    const std::lock_guard<std::mutex> lock(mutex);
    if (buffers == 0) {
      std::error_code ec;
      firstOffset = fs::file_size(output, ec);
    }
    ++buffers;
    changed.notify_all();
  }

  size_t Count() {
    const std::lock_guard<std::mutex> lock(mutex);
    return buffers;
  }
  // Waits for the audio thread (not for a fixed time) until count buffers were mixed.
  void WaitFor(size_t count) {
    std::unique_lock<std::mutex> lock(mutex);
    changed.wait_for(lock, std::chrono::seconds(20), [&] { return buffers >= count; });
  }
  // Whether the file holds nothing but silence for the buffers [from, to).
  bool Silent(const std::string& written, size_t from, size_t to) {
    const std::lock_guard<std::mutex> lock(mutex);
    const size_t begin = static_cast<size_t>(firstOffset) + from * kBufferBytes;
    const size_t end =
        std::min(written.size(), static_cast<size_t>(firstOffset) + to * kBufferBytes);
    for (size_t i = begin; i < end; ++i) {
      if (written[i] != 0) {
        return false;
      }
    }
    return true;
  }
};

TEST_F(ShellKeyInput, MSilencesWhatTheAudioDeviceWritesAndMAgainBringsItBack) {
  const fs::path output = title.platform.Folder() / "audio.raw";
  SDL_setenv("SDL_DISKAUDIOFILE", output.c_str(), 1);
  SDL_setenv("SDL_DISKAUDIODELAY", "1", 1);  // faster than real time
  SDL_SetHint(SDL_HINT_AUDIODRIVER, "disk");
  MixerCueBackend* backend = nullptr;
  std::unique_ptr<MediaSoundCues> cues = CreateMixerSoundCues(&backend);
  ASSERT_TRUE(backend->AudioOpen()) << "the disk device did not open";
  platform->SetSoundGain([&cues](double gain) { cues->SetGain(gain); });
  const std::string wave = (kRepo / "sound" / "getitem.wav").string();
  ASSERT_EQ(cues->SendString("open " + QuoteMediaPath(wave) + " alias hot", nullptr, 0), kMediaOk);
  BufferLog log(output);
  backend->WatchOutput([&log](std::span<const int16_t> /*mixed*/) { log.Mixed(); });
  log.WaitFor(1);

  // Plays the cue once and lets the mixer run well past its end; the buffers it took.
  constexpr size_t kPastTheCue = 200;  // 2.3 s of output, the cue lasts well under that
  const auto playOnce = [&] {
    const size_t from = log.Count();
    cues->SendString("seek hot to start", nullptr, 0);
    cues->SendString("play hot notify", nullptr, 0);
    log.WaitFor(from + kPastTheCue);
    return std::pair<size_t, size_t>(from, from + kPastTheCue);
  };

  const auto before = playOnce();
  Push(KeyEvent(SDL_KEYDOWN, SDLK_m));
  Delivered();
  const auto muted = playOnce();
  Push(KeyEvent(SDL_KEYDOWN, SDLK_m));
  Delivered();
  const auto after = playOnce();
  backend->WatchOutput(nullptr);
  platform->SetSoundGain(nullptr);
  cues.reset();  // closes the device, and the driver's file with it: all it wrote is on disk

  const std::string written = testing::ReadBytes(output);
  ASSERT_GE(written.size(), log.firstOffset + after.second * kBufferBytes)
      << "the disk driver wrote less than was mixed";
  EXPECT_FALSE(log.Silent(written, before.first, before.second)) << "no sound before M";
  EXPECT_TRUE(log.Silent(written, muted.first, muted.second)) << "sound after M";
  EXPECT_FALSE(log.Silent(written, after.first, after.second)) << "no sound after M again";
}

}  // namespace
}  // namespace sorvane
