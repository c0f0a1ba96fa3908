// The program: its command line and settings, the SDL platform and sound, start-up before the
// window shows, then idle on the menu until the window is closed.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "game/events.h"
#include "game/game.h"
#include "game/startup.h"
#include "platform/common/command_line.h"
#include "platform/common/shell_settings.h"
#include "platform/posix/posix_score_store.h"
#include "platform/sdl/cue_mixer_backend.h"
#include "platform/sdl/directories.h"
#include "platform/sdl/message_box.h"
#include "platform/sdl/sdl_platform.h"
#include "toolkit/random_source.h"

namespace {

const char* GetEnv(const char* name) { return std::getenv(name); }  // NOLINT(concurrency-mt-unsafe)

bool TraceStartupAsked() {
  const char* value = GetEnv("SORVANE_TRACE_STARTUP");
  return value != nullptr && std::string_view(value) == "1";
}

int Run(std::chrono::steady_clock::time_point started, const sorvane::CommandLine& commandLine) {
  sorvane::PosixScoreStore settingsStore;
  sorvane::SettingsKeeper settingsFile(settingsStore, sorvane::SettingsFile());
  if (!settingsFile.Error().empty()) {
    std::fprintf(stderr, "%s\n", settingsFile.Error().c_str());
  }
  const sorvane::ShellSettings settings =
      sorvane::WithCommandLine(settingsFile.Stored(), commandLine);

  // Declared first, so SDL shuts down only after the sound cues have closed.
  sorvane::SdlPlatform platform(settings, commandLine.dataDir);
  platform.UseBoxHelper();
  if (TraceStartupAsked()) {
    platform.TraceStartup(started);
  }
  sorvane::SleepingAudioDevice* audioDevice = nullptr;
  const std::unique_ptr<sorvane::MediaSoundCues> sound =
      sorvane::CreateMixerSoundCues(&audioDevice);
  platform.SetAudioDevice(audioDevice);
  platform.SetSoundGain([&sound](double gain) { sound->SetGain(gain); });
  platform.SetKeepSettings([&settingsFile](const sorvane::SettingsChange& change) {
    const std::string failed = settingsFile.Keep(change);
    if (!failed.empty()) {
      std::fprintf(stderr, "%s\n", failed.c_str());
    }
  });
  sorvane::ClockRandomSource random;
  sorvane::Game g(platform, *sound, random);
  g.options.language = settings.language;
  g.options.reducedFlashing = settings.reducedFlashing;
  platform.AttachForm(g.form);
  platform.SetRunActive([&g] { return g.runActive; });
  try {
    sorvane::FormLoad(g);
    platform.ShowWindow();
    sorvane::RunIdle(g);
  } catch (const sorvane::ProgramExit& exit) {
    return exit.status;
  }
}

// The command line's verdict before anything opens: --help, --version and a bad line end here.
std::optional<int> Answered(const sorvane::CommandLine& commandLine) {
  switch (commandLine.action) {
    case sorvane::CommandLine::Action::kShowHelp:
      std::fputs(sorvane::HelpText().c_str(), stdout);
      return EXIT_SUCCESS;
    case sorvane::CommandLine::Action::kShowVersion:
      std::fputs(sorvane::VersionText(sorvane::kVersion).c_str(), stdout);
      return EXIT_SUCCESS;
    case sorvane::CommandLine::Action::kError:
      std::fprintf(stderr, "%s\n", commandLine.error.c_str());
      return sorvane::kUsageExitStatus;
    case sorvane::CommandLine::Action::kRun:
      break;
  }
  if (commandLine.dataDir) {
    std::error_code ec;
    if (!std::filesystem::is_directory(*commandLine.dataDir, ec)) {
      std::fprintf(stderr, "sorvane: --data-dir %s: no such folder\n",
                   commandLine.dataDir->c_str());
      return sorvane::kUsageExitStatus;
    }
  }
  return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
  const auto started = std::chrono::steady_clock::now();
  if (const std::optional<int> boxStatus = sorvane::RunBoxHelperIfAsked(argc, argv)) {
    return *boxStatus;
  }
  try {
    const std::vector<std::string> args(argv + std::min(argc, 1), argv + argc);
    const sorvane::CommandLine commandLine = sorvane::ParseCommandLine(args);
    if (const std::optional<int> status = Answered(commandLine)) {
      return *status;
    }
    return Run(started, commandLine);
  } catch (const sorvane::ShellError& error) {
    std::fprintf(stderr, "%s\n", error.what());
  } catch (const std::exception& error) {
    std::fprintf(stderr, "sorvane: %s\n", error.what());
  }
  return EXIT_FAILURE;
}
