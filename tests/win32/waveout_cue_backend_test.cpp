// The waveOut cues' devices as the shell lets them sleep, on stand-in devices and the virtual
// clock: closed after a quiet stretch on the menu, opened by a cue's play or ahead of a run, the
// waves, volume and cue states kept across.
#include "platform/win32/waveout_cue_backend.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/cue_commands.h"
#include "platform/common/shell.h"
#include "tests/harness/headless_platform.h"

namespace sorvane {
namespace {

namespace fs = std::filesystem;

const fs::path kRepo = fs::path(__FILE__).parent_path().parent_path().parent_path();

// Devices that play nothing: each open one is known with its volume, a written buffer plays
// until the test ends it or a reset returns it, and each open, write and close is stamped with
// the virtual time.
class StandInDevices final : public WaveOutDevices {
 public:
  explicit StandInDevices(const testing::HeadlessPort& clock) : clock_(clock) {}

  MMRESULT Open(HWAVEOUT& device, const WAVEFORMATEX& /*format*/) override {
    // Each device's handle is the address of a place of its own.
    device = reinterpret_cast<HWAVEOUT>(&handles_.emplace_back());
    open_[device] = Device{};
    events.push_back("open at " + std::to_string(clock_.NowMs()));
    return MMSYSERR_NOERROR;
  }
  MMRESULT Prepare(HWAVEOUT device, WAVEHDR& header) override {
    EXPECT_TRUE(open_.contains(device));
    header.dwFlags |= WHDR_PREPARED;
    return MMSYSERR_NOERROR;
  }
  void Unprepare(HWAVEOUT device, WAVEHDR& header) override {
    EXPECT_TRUE(open_.contains(device));
    header.dwFlags &= ~static_cast<DWORD>(WHDR_PREPARED);
  }
  MMRESULT Write(HWAVEOUT device, WAVEHDR& header) override {
    EXPECT_TRUE(open_.contains(device));
    EXPECT_NE(header.dwFlags & WHDR_PREPARED, 0U) << "a buffer written unprepared";
    header.dwFlags &= ~static_cast<DWORD>(WHDR_DONE);
    open_[device].playing = &header;
    events.push_back("write at " + std::to_string(clock_.NowMs()));
    return MMSYSERR_NOERROR;
  }
  void Reset(HWAVEOUT device) override { Finish(open_.at(device)); }
  void Close(HWAVEOUT device) override {
    EXPECT_EQ(open_.at(device).playing, nullptr) << "closed while a buffer played";
    open_.erase(device);
    events.push_back("close at " + std::to_string(clock_.NowMs()));
  }
  void SetVolume(HWAVEOUT device, DWORD level) override { open_.at(device).volume = level; }

  // Every buffer still playing comes to its end.
  void EndAll() {
    for (auto& [handle, device] : open_) {
      Finish(device);
    }
  }
  size_t OpenCount() const { return open_.size(); }
  std::vector<DWORD> Volumes() const {
    std::vector<DWORD> volumes;
    for (const auto& [handle, device] : open_) {
      volumes.push_back(device.volume);
    }
    return volumes;
  }
  std::vector<std::string> events;

 private:
  struct Device {
    WAVEHDR* playing = nullptr;
    DWORD volume = 0xFFFFFFFF;
  };
  static void Finish(Device& device) {
    if (device.playing != nullptr) {
      device.playing->dwFlags |= WHDR_DONE;
      device.playing = nullptr;
    }
  }

  const testing::HeadlessPort& clock_;
  std::map<HWAVEOUT, Device> open_;
  std::deque<char> handles_;
};

std::string Status(SoundCues& cues, const std::string& alias) {
  std::array<char, 16> reply{};
  cues.SendString("status " + alias + " mode", reply.data(), 10);
  return reply.data();
}

void Play(SoundCues& cues, const std::string& alias) {
  cues.SendString("seek " + alias + " to start", nullptr, 0);
  cues.SendString("play " + alias + " notify", nullptr, 0);
}

// The game's five cues on the stand-in devices, beside a shell on the title screen whose port
// lets them sleep.
class SleepingWaveDevices : public ::testing::Test {
 protected:
  void SetUp() override {
    auto made = std::make_unique<WaveOutCueBackend>(devices);
    backend = made.get();
    cues = std::make_unique<MediaSoundCues>(std::move(made));
    platform.resourceDir = kRepo;
    game = std::make_unique<Game>(platform, *cues, random);
    OpenSoundCues(*game);
    title.Load();
    port.audio = backend;
    shell.AttachForm(title.game.form);
    shell.SetRunActive([this] { return runActive; });
    shell.ShowWindow();
  }
  void TearDown() override { CloseSoundCues(*game); }

  // Idles on the menu until the player presses a key at ms, and takes the key.
  void IdleUntilAKeyAt(int64_t ms) {
    port.At(ms, testing::KeyDown(kVkRight));
    shell.WaitForEvents();
    EXPECT_EQ(port.NowMs(), ms);
    while (shell.NextEvent()) {
    }
  }

  testing::HeadlessPort port;
  StandInDevices devices{port};
  WaveOutCueBackend* backend = nullptr;
  std::unique_ptr<MediaSoundCues> cues;
  testing::HeadlessPlatform platform;
  testing::ScriptedRandomSource random{{0.5F}};
  std::unique_ptr<Game> game;
  testing::HeadlessGame title;
  Shell shell{port, ShellSettings{}};
  bool runActive = false;
};

std::vector<std::string> Times(int n, const std::string& event, int64_t ms) {
  std::vector<std::string> times(static_cast<size_t>(n), event + " at " + std::to_string(ms));
  return times;
}

TEST_F(SleepingWaveDevices, CloseAfterTheQuietStretchAndOpenAheadOfARunOrForACue) {
  ASSERT_EQ(devices.OpenCount(), 5U) << "one device per cue, opened with the cues";

  // A cue playing on the menu keeps them all open however long it lasts.
  Play(*cues, "hot");
  shell.Sleep(5000);
  EXPECT_EQ(devices.OpenCount(), 5U);
  EXPECT_EQ(Status(*cues, "hot"), "playing");

  // Once it ends, the idle wait wakes when the quiet stretch is over and closes every device,
  // then waits on for the player.
  devices.EndAll();
  devices.events.clear();
  IdleUntilAKeyAt(20000);
  EXPECT_EQ(devices.OpenCount(), 0U);
  ASSERT_EQ(devices.events.size(), 5U);
  EXPECT_EQ(devices.events, Times(5, "close", std::stoll(devices.events[0].substr(9))));
  const int64_t closedAt = std::stoll(devices.events[0].substr(9));
  EXPECT_GE(closedAt, 5000 + AudioIdlePolicy::kCloseAfterMs);
  EXPECT_LT(closedAt, 5000 + AudioIdlePolicy::kCloseAfterMs + 20) << "closed late";
  EXPECT_FALSE(backend->DeviceOpen());
  EXPECT_EQ(Status(*cues, "hot"), "stopped") << "a closed device's cue is a stopped cue";

  // A run opens them again at its first frame pause, before any cue, with the volume changed
  // while they slept; they stay open while it goes on, quiet or not, and a cue just plays.
  cues->SetGain(0.5);
  devices.events.clear();
  runActive = true;
  shell.Sleep(20);
  EXPECT_EQ(devices.events, Times(5, "open", 20000));
  EXPECT_EQ(devices.Volumes(), std::vector<DWORD>(5, 0x80008000U));
  devices.events.clear();
  for (int frame = 0; frame < 500; ++frame) {
    shell.Sleep(20);
  }
  Play(*cues, "freeze");
  EXPECT_EQ(devices.events, Times(1, "write", 30020));
  EXPECT_EQ(Status(*cues, "freeze"), "playing");

  // After the run they sleep again; a cue's play then opens its own device and starts it before
  // the others open.
  runActive = false;
  devices.EndAll();
  IdleUntilAKeyAt(40000);
  EXPECT_EQ(devices.OpenCount(), 0U);
  devices.events.clear();
  Play(*cues, "ice");
  std::vector<std::string> expected = {"open at 40000", "write at 40000"};
  const std::vector<std::string> others = Times(4, "open", 40000);
  expected.insert(expected.end(), others.begin(), others.end());
  EXPECT_EQ(devices.events, expected);
  EXPECT_EQ(Status(*cues, "ice"), "playing");
  EXPECT_TRUE(backend->DeviceOpen());
}

}  // namespace
}  // namespace sorvane
