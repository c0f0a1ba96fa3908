// Hostile sound folders under the real mixer on SDL's dummy driver: each kind of bad wave file
// leaves its cue silent, with no message, no output and no hang, while good ones still play.
#include <SDL.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "game/startup.h"
#include "platform/sdl/cue_mixer_backend.h"
#include "tests/harness/file_bytes.h"
#include "tests/harness/headless_platform.h"
#include "toolkit/cue_player.h"

namespace sorvane {
namespace {

namespace fs = std::filesystem;

const fs::path kShippedSound =
    fs::path(__FILE__).parent_path().parent_path().parent_path() / "sound";
const std::array<std::pair<const char*, const char*>, 5> kCueFiles = {{
    {"ice", "sorvane.wav"},
    {"hot", "getitem.wav"},
    {"freeze", "freeze.wav"},
    {"bomb", "explosion.wav"},
    {"ju-", "cooloff.wav"},
}};

using testing::ReadBytes;
using testing::WriteBytes;

// The shipped wave with its "data" chunk claiming nearly 2 GiB that the file does not hold.
std::string WithHugeDataSize(std::string wave) {
  const size_t data = wave.find("data");
  if (data != std::string::npos && data + 8 <= wave.size()) {
    for (size_t i = 0; i < 4; ++i) {
      wave[data + 4 + i] = static_cast<char>(i == 3 ? 0x7f : 0xf0);
    }
  }
  return wave;
}

void PutLittleEndian32(std::string& bytes, size_t at, uint64_t value) {
  for (size_t i = 0; i < 4; ++i) {
    bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xffU);
  }
}

// The shipped wave grown to a valid one of `total` bytes: its chunk sizes say so, and the
// silence after its samples is a hole in a sparse file, so writing it costs nothing.
void WriteLongWave(const fs::path& wave, std::string good, uint64_t total) {
  const size_t data = good.find("data");
  ASSERT_NE(data, std::string::npos);
  PutLittleEndian32(good, 4, total - 8);
  PutLittleEndian32(good, data + 4, total - (data + 8));
  WriteBytes(wave, good);
  fs::resize_file(wave, total);
}

std::string RandomBytes(size_t n) {
  std::mt19937 random(20240611);
  std::string bytes(n, '\0');
  for (char& c : bytes) {
    c = static_cast<char>(random() & 0xffU);
  }
  return bytes;
}

// One way to spoil a wave file; good is the shipped file's bytes.
using Spoil = void (*)(const fs::path& wave, const std::string& good);

struct WaveRow {
  const char* name;
  Spoil spoil;
  bool opens;                   // the cue opens and plays; otherwise it stays silent
  const char* folderName = "";  // the program folder inside the scratch folder
};

// Blanks split an unquoted media command, quotes end a quoted one, and the rest is UTF-8.
const char* const kAwkwardFolder = "Sorv ane \"q\" 'x' 氷の洞窟";

const std::vector<WaveRow> kRows = {
    {"the shipped waves", [](const fs::path& w, const std::string& g) { WriteBytes(w, g); }, true},
    {"the shipped waves in a folder with blanks, quotes and non-ASCII",
     [](const fs::path& w, const std::string& g) { WriteBytes(w, g); }, true, kAwkwardFolder},
    {"missing", [](const fs::path&, const std::string&) {}, false},
    {"zero length", [](const fs::path& w, const std::string&) { WriteBytes(w, ""); }, false},
    {"text instead of sound",
     [](const fs::path& w, const std::string&) { WriteBytes(w, "This is not a wave file.\n"); },
     false},
    {"random bytes",
     [](const fs::path& w, const std::string&) { WriteBytes(w, RandomBytes(4096)); }, false},
    {"cut inside the header",
     [](const fs::path& w, const std::string& g) { WriteBytes(w, g.substr(0, 20)); }, false},
    {"header of a RIFF but no chunks",
     [](const fs::path& w, const std::string& g) { WriteBytes(w, g.substr(0, 12)); }, false},
    // The loader keeps what the file holds: the cue plays its sound, not noise or a hang.
    {"data chunk claims 2 GiB",
     [](const fs::path& w, const std::string& g) { WriteBytes(w, WithHugeDataSize(g)); }, true},
    // Far beyond any cue (the longest is 62 KB): refused before it is read, or start-up would
    // wait for it and hold it all in memory.
    {"a valid wave of 100 MB",
     [](const fs::path& w, const std::string& g) { WriteLongWave(w, g, 100U << 20U); }, false},
    {"a directory of that name",
     [](const fs::path& w, const std::string&) { fs::create_directory(w); }, false},
    {"a named pipe of that name",
     [](const fs::path& w, const std::string&) { ASSERT_EQ(::mkfifo(w.c_str(), 0644), 0); }, false},
    {"a link to a named pipe",
     [](const fs::path& w, const std::string&) {
       const fs::path pipe = w.string() + ".pipe";
       ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
       fs::create_symlink(pipe, w);
     },
     false},
    {"a link to nowhere",
     [](const fs::path& w, const std::string&) { fs::create_symlink(w.string() + ".gone", w); },
     false},
};

// Notices when anybody opens a named pipe for reading: a writer's non-blocking open succeeds only
// then. The writer hangs up at once, so a reader stuck in its open gets an empty file instead of
// waiting for ever, and the test goes on to report it.
class PipeOpenWatch {
 public:
  explicit PipeOpenWatch(std::vector<fs::path> pipes)
      : pipes_(std::move(pipes)), thread_([this] { Watch(); }) {}
  ~PipeOpenWatch() { Stop(); }
  PipeOpenWatch(const PipeOpenWatch&) = delete;
  PipeOpenWatch& operator=(const PipeOpenWatch&) = delete;

  // Stops watching; true if a pipe was opened for reading meanwhile.
  bool Stop() {
    stop_ = true;
    if (thread_.joinable()) {
      thread_.join();
    }
    return opened_;
  }

 private:
  void Watch() {
    while (!stop_) {
      for (const fs::path& pipe : pipes_) {
        const int fd = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) {
          opened_ = true;
          ::close(fd);
        }
      }
      std::this_thread::yield();
    }
  }

  std::vector<fs::path> pipes_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> opened_{false};
  std::thread thread_;
};

std::string Status(SoundCues& cues, const char* alias) {
  std::array<char, 16> reply{};
  reply.fill('#');
  reply.back() = '\0';
  cues.SendString(std::string("status ") + alias + " mode", reply.data(), 10);
  return reply.data();
}

// What one start-up, five plays and the shutdown left behind.
struct Observed {
  bool pipeOpened = false;
  std::vector<int> plays;
  std::vector<std::string> statuses;
  int sounding = 0;
  size_t messageBoxes = 0;
  std::string out;
  std::string err;
};

Observed StartPlayAndClose(testing::HeadlessPlatform& platform, std::vector<fs::path> pipes) {
  Observed seen;
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  {
    MixerCueBackend* backend = nullptr;
    const std::unique_ptr<SoundCues> cues = CreateMixerSoundCues(&backend);
    testing::ScriptedRandomSource random{{0.5F}};
    Game g(platform, *cues, random);
    PipeOpenWatch watch(std::move(pipes));
    FormLoad(g);
    seen.pipeOpened = watch.Stop();
    for (const auto& [alias, file] : kCueFiles) {
      cues->SendString(std::string("seek ") + alias + " to start", nullptr, 0);
      seen.plays.push_back(cues->SendString(std::string("play ") + alias + " notify", nullptr, 0));
      seen.statuses.push_back(Status(*cues, alias));
    }
    seen.sounding = backend->VoicesPlaying();
    FormUnload(g);
  }
  seen.messageBoxes = platform.MessageBoxes().size();
  seen.out = ::testing::internal::GetCapturedStdout();
  seen.err = ::testing::internal::GetCapturedStderr();
  return seen;
}

TEST(SoundFaultTable, EveryBadWaveIsSilentWithoutMessageOrHangAndGoodOnesPlay) {
  SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
  for (const WaveRow& row : kRows) {
    SCOPED_TRACE(row.name);
    testing::HeadlessPlatform platform;
    const fs::path folder = platform.Folder() / fs::u8path(row.folderName);
    fs::create_directories(folder / "sound");
    std::vector<fs::path> pipes;
    for (const auto& [alias, file] : kCueFiles) {
      const fs::path wave = folder / "sound" / file;
      row.spoil(wave, ReadBytes(kShippedSound / file));
      struct stat info {};
      if (::stat(wave.c_str(), &info) == 0 && S_ISFIFO(info.st_mode)) {
        pipes.push_back(wave);
      }
    }
    platform.resourceDir = folder;
    platform.dataDir = folder;

    const Observed seen = StartPlayAndClose(platform, pipes);
    EXPECT_FALSE(seen.pipeOpened) << "start-up opened a named pipe and waited for a writer";
    const std::vector<int> plays(kCueFiles.size(), row.opens ? kMediaOk : kMediaUnknownAlias);
    EXPECT_EQ(seen.plays, plays);
    const std::vector<std::string> statuses(kCueFiles.size(),
                                            row.opens ? "playing" : std::string(15, '#'));
    EXPECT_EQ(seen.statuses, statuses);
    EXPECT_EQ(seen.sounding, row.opens ? 5 : 0) << "voices sounding after all five plays";
    EXPECT_EQ(seen.messageBoxes, 0U);
    EXPECT_EQ(seen.out, "");
    EXPECT_EQ(seen.err, "");
  }
}

}  // namespace
}  // namespace sorvane
