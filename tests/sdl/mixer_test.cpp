// The mixer's cues on SDL's dummy and disk audio drivers: no sound card needed.
#include <SDL.h>
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "game/cue_commands.h"
#include "platform/sdl/cue_mixer_backend.h"
#include "tests/harness/file_bytes.h"
#include "tests/harness/headless_platform.h"
#include "toolkit/cue_command_parser.h"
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

std::unique_ptr<SoundCues> CuesOn(const char* driver, MixerCueBackend** backend = nullptr) {
  SDL_SetHint(SDL_HINT_AUDIODRIVER, driver);
  return CreateMixerSoundCues(backend);
}

// The shipped cues, opened the way start-up opens them.
struct RealCues {
  explicit RealCues(const char* driver)
      : cues(CuesOn(driver, &backend)), game(platform, *cues, random) {
    platform.resourceDir = kRepo;
    OpenSoundCues(game);
  }
  HeadlessPlatform platform;
  testing::ScriptedRandomSource random{{0.5F}};
  MixerCueBackend* backend = nullptr;
  std::unique_ptr<SoundCues> cues;
  Game game;
};

TEST(MixerCues, OpensPlaysReportsAndClosesOnTheDummyDriver) {
  RealCues r("dummy");
  ASSERT_TRUE(r.backend->AudioOpen()) << "the dummy device did not open";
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

  void Mixed(std::span<const int16_t> mixed) {
    bool audible = false;
    for (size_t i = 0; i < mixed.size() && !audible; ++i) {
      audible = mixed[i] != 0;
    }
    const std::lock_guard<std::mutex> lock(mutex);
    ++buffers;
    bufferBytes = static_cast<int>(mixed.size_bytes());
    if (audible && firstAudible < 0) {
      firstAudible = buffers;
    }
    changed.notify_all();
  }
  MixerCueBackend::OutputWatch Watch() {
    return [this](std::span<const int16_t> mixed) { Mixed(mixed); };
  }
};

// The cue must be in the first buffer mixed after its play command, and a buffer is 1024 frames
// at 44100 Hz: so it starts within 23.2 ms of mixing time.
TEST(MixerCues, ACueIsMixedIntoTheNextShortBuffer) {
  RealCues r("dummy");
  BufferWatch watch;
  r.backend->WatchOutput(watch.Watch());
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
  r.backend->WatchOutput(nullptr);
  ASSERT_TRUE(r.backend->AudioOpen());
  EXPECT_EQ(r.backend->Opened().freq, kCueSampleRate);
  EXPECT_EQ(r.backend->Opened().channels, kCueOutputChannels);
}

// The device closed while idle: opened ahead of need (as a run starts), a cue still lands in the
// first buffer mixed after its command; opened by the play command itself, within the second.
TEST(MixerCues, AfterTheDeviceSleptACueStillStartsWithinOneBuffer) {
  for (const bool aheadOfNeed : {true, false}) {
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    MixerCueBackend* device = nullptr;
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
    EXPECT_FALSE(device->AudioOpen()) << "the device is still open";
    EXPECT_EQ(Status(*cues, "hot"), "stopped") << "a sleeping device's cue is a stopped cue";
    if (aheadOfNeed) {
      device->OpenDevice();
      EXPECT_TRUE(device->DeviceOpen());
    }
    BufferWatch watch;
    device->WatchOutput(watch.Watch());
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
    device->WatchOutput(nullptr);
    CloseSoundCues(game);
  }
}

// A wave file of frames frames, each channel holding its own steady level.
std::string SteadyWave(int rate, int channels, int bits, int frames,
                       const std::vector<int>& levels) {
  std::string data;
  for (int f = 0; f < frames; ++f) {
    for (int c = 0; c < channels; ++c) {
      const int level = levels[static_cast<size_t>(c)];
      if (bits == 8) {
        data.push_back(static_cast<char>(level / 256 + 128));
      } else {
        data.push_back(static_cast<char>(level & 0xff));
        data.push_back(static_cast<char>((level >> 8) & 0xff));
      }
    }
  }
  const auto u32 = [](uint32_t v) {
    return std::string{static_cast<char>(v & 0xffU), static_cast<char>((v >> 8U) & 0xffU),
                       static_cast<char>((v >> 16U) & 0xffU), static_cast<char>(v >> 24U)};
  };
  const auto u16 = [](uint32_t v) {
    return std::string{static_cast<char>(v & 0xffU), static_cast<char>((v >> 8U) & 0xffU)};
  };
  const auto blockAlign = static_cast<uint32_t>(channels * bits / 8);
  const std::string fmt = "fmt " + u32(16) + u16(1) + u16(static_cast<uint32_t>(channels)) +
                          u32(static_cast<uint32_t>(rate)) +
                          u32(static_cast<uint32_t>(rate) * blockAlign) + u16(blockAlign) +
                          u16(static_cast<uint32_t>(bits));
  const std::string body = "WAVE" + fmt + "data" + u32(static_cast<uint32_t>(data.size())) + data;
  return "RIFF" + u32(static_cast<uint32_t>(body.size())) + body;
}

// What the device was handed while one cue played: its sounding frames and their levels.
struct SoundingFrames {
  std::mutex mutex;
  std::condition_variable changed;
  int frames = 0;
  bool ended = false;  // a silent buffer came after the sound
  std::vector<std::pair<int, int>> levels;

  void Mixed(std::span<const int16_t> mixed) {
    const std::lock_guard<std::mutex> lock(mutex);
    bool sounding = false;
    for (size_t i = 0; i + 1 < mixed.size(); i += 2) {
      if (mixed[i] != 0 || mixed[i + 1] != 0) {
        sounding = true;
        ++frames;
        if (levels.empty() || levels.back() != std::pair<int, int>(mixed[i], mixed[i + 1])) {
          levels.emplace_back(mixed[i], mixed[i + 1]);
        }
      }
    }
    ended = ended || (frames > 0 && !sounding);
    changed.notify_all();
  }
};

struct FormatRow {
  const char* name;
  int rate;
  int channels;
  int bits;
  std::vector<int> levels;  // per channel, in 16-bit terms
  std::pair<int, int> heard;
};

// A tenth of a second at each format lasts as long in the device's output, at its
// own level on each side: the wave is read as it is, and converted only as it is mixed.
TEST(MixerCues, EachWaveFormatLastsItsOwnLengthOnTheDevice) {
  const std::vector<FormatRow> rows = {
      {"22 kHz mono 16-bit", 22050, 1, 16, {5000}, {5000, 5000}},
      {"44.1 kHz stereo 16-bit", 44100, 2, 16, {6000, -7000}, {6000, -7000}},
      {"11 kHz mono 8-bit", 11025, 1, 8, {40 * 256}, {40 * 256, 40 * 256}},
  };
  for (const FormatRow& row : rows) {
    SCOPED_TRACE(row.name);
    RealCues r("dummy");
    ASSERT_TRUE(r.backend->AudioOpen());
    const fs::path wave = r.platform.Folder() / "tone.wav";
    testing::WriteBytes(wave,
                        SteadyWave(row.rate, row.channels, row.bits, row.rate / 10, row.levels));
    ASSERT_EQ(
        r.cues->SendString("open " + QuoteMediaPath(wave.string()) + " alias tone", nullptr, 0),
        kMediaOk);
    SoundingFrames seen;
    r.backend->WatchOutput([&seen](std::span<const int16_t> mixed) { seen.Mixed(mixed); });
    r.cues->SendString("seek tone to start", nullptr, 0);
    r.cues->SendString("play tone notify", nullptr, 0);
    {
      std::unique_lock<std::mutex> lock(seen.mutex);
      seen.changed.wait_for(lock, std::chrono::seconds(10), [&] { return seen.ended; });
      EXPECT_TRUE(seen.ended) << "the cue never ended";
      EXPECT_EQ(seen.frames, row.rate / 10 * (kCueSampleRate / row.rate));
      const std::vector<std::pair<int, int>> steady = {row.heard};
      EXPECT_EQ(seen.levels, steady);
    }
    r.backend->WatchOutput(nullptr);
    EXPECT_EQ(Status(*r.cues, "tone"), "stopped");
  }
}

}  // namespace
}  // namespace sorvane
