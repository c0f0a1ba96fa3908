// The SDL_mixer cues on SDL's dummy and disk audio drivers: no sound card needed.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "game/cue_commands.h"
#include "platform/sdl/cue_mixer_backend.h"
#include "tests/harness/headless_platform.h"
#include "toolkit/cue_player.h"

namespace sorvane {
namespace {

namespace fs = std::filesystem;
using testing::HeadlessPlatform;

const fs::path kRepo = fs::path(__FILE__).parent_path().parent_path().parent_path();
const char* const kCues[] = {"ice", "hot", "freeze", "bomb", "ju-"};

std::string Status(SoundCues& cues, const std::string& alias) {
  std::array<char, 16> reply{};
  reply.fill('#');
  reply.back() = '\0';
  cues.SendString("status " + alias + " mode", reply.data(), 10);
  return reply.data();
}

std::unique_ptr<SoundCues> CuesOn(const char* driver) {
  SDL_SetHint(SDL_HINT_AUDIODRIVER, driver);
  return CreateMixerSoundCues();
}

// The shipped cues, opened the way start-up opens them.
struct RealCues {
  explicit RealCues(const char* driver) : cues(CuesOn(driver)), game(platform, *cues, random) {
    platform.resourceDir = kRepo;
    OpenSoundCues(game);
  }
  HeadlessPlatform platform;
  testing::ScriptedRandomSource random{{0.5F}};
  std::unique_ptr<SoundCues> cues;
  Game game;
};

TEST(MixerCues, OpensPlaysReportsAndClosesOnTheDummyDriver) {
  RealCues r("dummy");
  ASSERT_TRUE(Mix_QuerySpec(nullptr, nullptr, nullptr) != 0) << "the dummy device did not open";
  for (const char* alias : kCues) {
    EXPECT_EQ(Status(*r.cues, alias), "stopped") << alias << " did not open";
  }
  EXPECT_EQ(r.cues->SendString("seek ice to start", nullptr, 0), kMediaOk);
  EXPECT_EQ(r.cues->SendString("play ice notify", nullptr, 0), kMediaOk);
  EXPECT_EQ(Status(*r.cues, "ice"), "playing");
  EXPECT_EQ(Status(*r.cues, "hot"), "stopped");
  EXPECT_TRUE(CueIsPlaying(r.game, "ice"));
  EXPECT_EQ(r.cues->SendString("stop ice", nullptr, 0), kMediaOk);
  EXPECT_EQ(Status(*r.cues, "ice"), "stopped");

  CloseSoundCues(r.game);
  for (const char* alias : kCues) {
    EXPECT_EQ(r.cues->SendString(std::string("status ") + alias + " mode", nullptr, 0),
              kMediaUnknownAlias)
        << alias;
  }
}

TEST(MixerCues, AMissingSoundFolderIsSilent) {
  const std::unique_ptr<SoundCues> cues = CuesOn("dummy");
  HeadlessPlatform platform;  // a fresh empty folder: no "sound" in it
  testing::ScriptedRandomSource random{{0.5F}};
  Game game{platform, *cues, random};
  OpenSoundCues(game);
  EXPECT_EQ(cues->SendString("play ice notify", nullptr, 0), kMediaUnknownAlias);
  EXPECT_EQ(Status(*cues, "ice"), std::string(15, '#'));
  EXPECT_TRUE(platform.MessageBoxes().empty());
}

TEST(MixerCues, WithNoDeviceEverythingIsSilentAndNothingIsPrinted) {
  struct NoDevice {
    const char* name;
    const char* driver;
  };
  // The disk driver cannot create its output file; the other driver does not exist at all.
  SDL_setenv("SDL_DISKAUDIOFILE", "/nonexistent-folder/sorvane-audio.raw", 1);
  const std::vector<NoDevice> cases = {{"device fails to open", "disk"},
                                       {"no such driver", "sorvane-no-such-driver"}};
  for (const NoDevice& c : cases) {
    ::testing::internal::CaptureStderr();
    ::testing::internal::CaptureStdout();
    {
      SDL_SetHint(SDL_HINT_AUDIODRIVER, c.driver);
      const MixerCueBackend backend;
      EXPECT_FALSE(backend.AudioOpen()) << c.name;
    }
    {
      RealCues r(c.driver);
      for (const char* alias : kCues) {
        EXPECT_EQ(Status(*r.cues, alias), std::string(15, '#')) << c.name << " " << alias;
      }
      EXPECT_EQ(r.cues->SendString("seek ice to start", nullptr, 0), kMediaUnknownAlias);
      EXPECT_EQ(r.cues->SendString("play ice notify", nullptr, 0), kMediaUnknownAlias);
      EXPECT_FALSE(CueIsPlaying(r.game, "ice"));
      CloseSoundCues(r.game);
      EXPECT_TRUE(r.platform.MessageBoxes().empty()) << c.name;
    }
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "") << c.name;
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << c.name;
  }
}

// Watches the mixer's output buffers from its audio thread.
struct BufferWatch {
  std::mutex mutex;
  std::condition_variable changed;
  int buffers = 0;
  int firstAudible = -1;  // index of the first buffer holding any sound
  int bufferBytes = 0;

  // The mixer's callback type hands out a writable stream; it is only read here.
  // NOLINTNEXTLINE(readability-non-const-parameter)
  static void PostMix(void* self, Uint8* stream, int len) {
    auto& w = *static_cast<BufferWatch*>(self);
    bool audible = false;
    for (int i = 0; i < len && !audible; ++i) {
      audible = stream[i] != 0;
    }
    const std::lock_guard<std::mutex> lock(w.mutex);
    ++w.buffers;
    w.bufferBytes = len;
    if (audible && w.firstAudible < 0) {
      w.firstAudible = w.buffers;
    }
    w.changed.notify_all();
  }
};

// The cue must be in the first buffer mixed after its play command, and a buffer is 1024 frames
// at 44100 Hz: so it starts within 23.2 ms of mixing time.
TEST(MixerCues, ACueIsMixedIntoTheNextShortBuffer) {
  RealCues r("dummy");
  BufferWatch watch;
  Mix_SetPostMix(&BufferWatch::PostMix, &watch);
  r.cues->SendString("seek hot to start", nullptr, 0);
  r.cues->SendString("play hot notify", nullptr, 0);
  int issuedAfter = 0;
  {
    const std::lock_guard<std::mutex> lock(watch.mutex);
    issuedAfter = watch.buffers;
  }
  {
    // Waits for the audio thread, not for a fixed time; a generous bound against a stall.
    std::unique_lock<std::mutex> lock(watch.mutex);
    watch.changed.wait_for(lock, std::chrono::seconds(5), [&] { return watch.firstAudible >= 0; });
    EXPECT_GE(watch.firstAudible, 0) << "the cue never reached the output";
    EXPECT_LE(watch.firstAudible, issuedAfter + 1);
    EXPECT_EQ(watch.bufferBytes, kCueBufferFrames * kCueOutputChannels * 2);
  }
  Mix_SetPostMix(nullptr, nullptr);
  int frequency = 0;
  Uint16 format = 0;
  int channels = 0;
  ASSERT_NE(Mix_QuerySpec(&frequency, &format, &channels), 0);
  EXPECT_EQ(frequency, kCueSampleRate);
  EXPECT_EQ(channels, kCueOutputChannels);
}

// The device closed while idle: opened ahead of need (as a run starts), a cue still lands in the
// first buffer mixed after its command; opened by the play command itself, within the second.
TEST(MixerCues, AfterTheDeviceSleptACueStillStartsWithinOneBuffer) {
  for (const bool aheadOfNeed : {true, false}) {
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    SleepingAudioDevice* device = nullptr;
    HeadlessPlatform platform;
    platform.resourceDir = kRepo;
    testing::ScriptedRandomSource random{{0.5F}};
    const std::unique_ptr<MediaSoundCues> cues = CreateMixerSoundCues(&device);
    Game game(platform, *cues, random);
    OpenSoundCues(game);
    ASSERT_NE(device, nullptr);
    ASSERT_TRUE(device->DeviceOpen());
    device->CloseDevice();
    EXPECT_FALSE(device->DeviceOpen());
    EXPECT_EQ(Mix_QuerySpec(nullptr, nullptr, nullptr), 0) << "the device is still open";
    EXPECT_EQ(Status(*cues, "hot"), "stopped") << "a sleeping device's cue is a stopped cue";
    if (aheadOfNeed) {
      device->OpenDevice();
      EXPECT_TRUE(device->DeviceOpen());
    }
    BufferWatch watch;
    Mix_SetPostMix(&BufferWatch::PostMix, &watch);
    cues->SendString("seek hot to start", nullptr, 0);
    cues->SendString("play hot notify", nullptr, 0);
    // Opened by the command itself, the device mixed nothing before it; it starts mixing as it
    // opens, so one silent buffer may go out between the open and the play inside the command.
    int issuedAfter = 1;
    if (aheadOfNeed) {
      const std::lock_guard<std::mutex> lock(watch.mutex);
      issuedAfter = watch.buffers;
    }
    EXPECT_TRUE(device->DeviceOpen());
    {
      std::unique_lock<std::mutex> lock(watch.mutex);
      watch.changed.wait_for(lock, std::chrono::seconds(5),
                             [&] { return watch.firstAudible >= 0; });
      EXPECT_GE(watch.firstAudible, 0) << "ahead of need " << aheadOfNeed;
      EXPECT_LE(watch.firstAudible, issuedAfter + 1) << "ahead of need " << aheadOfNeed;
    }
    EXPECT_EQ(Status(*cues, "hot"), "playing");
    Mix_SetPostMix(nullptr, nullptr);
    CloseSoundCues(game);
  }
}

}  // namespace
}  // namespace sorvane
