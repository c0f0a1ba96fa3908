// What asking the desktop for its animations switch costs at start-up: the files read on GNOME
// (dconf's database, a small one and one grown large, then GTK's settings.ini), beside the other
// way of asking GNOME, a gsettings child with its output read.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <string>

#include "platform/common/desktop_motion.h"
#include "tests/harness/file_bytes.h"

namespace sorvane {
namespace {

// A config folder of its own holding dconf's database, grown by padding that no pointer of it
// names (a database of years holds that much more).
class ConfigHome {
 public:
  explicit ConfigHome(size_t padding) {
    folder_ = std::filesystem::temp_directory_path() /
              ("sorvane-motion-bench-" + std::to_string(getpid()) + "-" + std::to_string(padding));
    std::filesystem::create_directories(folder_ / "dconf");
    std::string database =
        testing::ReadBytes(std::filesystem::path(SORVANE_DCONF_DIR) / "animations_off");
    database.append(padding, '\0');
    testing::WriteBytes(folder_ / "dconf" / "user", database);
  }
  ~ConfigHome() { std::filesystem::remove_all(folder_); }
  ConfigHome(const ConfigHome&) = delete;
  ConfigHome& operator=(const ConfigHome&) = delete;
  const std::filesystem::path& Folder() const { return folder_; }

 private:
  std::filesystem::path folder_;
};

void BM_GnomeDatabase(benchmark::State& state) {
  const ConfigHome home(static_cast<size_t>(state.range(0)));
  for (auto _ : state) {
    benchmark::DoNotOptimize(DesktopAsksLessMotion(home.Folder(), "ubuntu:GNOME"));
  }
}
BENCHMARK(BM_GnomeDatabase)->Arg(0)->Arg(256 << 10)->Unit(benchmark::kMicrosecond);

// No dconf database and no GTK file: what every other desktop costs.
void BM_NoDesktopFiles(benchmark::State& state) {
  const std::filesystem::path empty = std::filesystem::temp_directory_path() / "sorvane-none";
  for (auto _ : state) {
    benchmark::DoNotOptimize(DesktopAsksLessMotion(empty, "GNOME"));
  }
}
BENCHMARK(BM_NoDesktopFiles)->Unit(benchmark::kMicrosecond);

// gsettings get, as a child with a fixed argv and no shell, its output read to the end.
void BM_GsettingsChild(benchmark::State& state) {
  const char* gsettings = "/usr/bin/gsettings";
  if (access(gsettings, X_OK) != 0) {
    state.SkipWithError("no /usr/bin/gsettings");
    return;
  }
  const ConfigHome home(0);
  // posix_spawn takes mutable strings: these are ours.
  std::array<std::string, 3> environment = {"XDG_CONFIG_HOME=" + home.Folder().string(),
                                            "GSETTINGS_BACKEND=dconf", "PATH=/usr/bin:/bin"};
  std::array<std::string, 4> words = {"gsettings", "get", "org.gnome.desktop.interface",
                                      "enable-animations"};
  std::array<char*, 4> env = {environment[0].data(), environment[1].data(), environment[2].data(),
                              nullptr};
  std::array<char*, 5> argv = {words[0].data(), words[1].data(), words[2].data(), words[3].data(),
                               nullptr};
  for (auto _ : state) {
    std::array<int, 2> out{};
    if (pipe(out.data()) != 0) {
      state.SkipWithError("no pipe");
      return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, gsettings, &actions, nullptr, argv.data(), env.data());
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    std::array<char, 64> answer{};
    while (spawned == 0 && read(out[0], answer.data(), answer.size()) > 0) {
    }
    close(out[0]);
    int status = 0;
    if (spawned != 0 || waitpid(child, &status, 0) != child) {
      state.SkipWithError("gsettings did not run");
      return;
    }
    benchmark::DoNotOptimize(answer);
  }
}
BENCHMARK(BM_GsettingsChild)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace sorvane
