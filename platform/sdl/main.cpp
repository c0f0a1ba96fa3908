// The program: its command line and settings, the shell on the SDL port and its sound,
// start-up before the window shows, then idle on the menu until the window is closed.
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
#include "platform/common/desktop_motion.h"
#include "platform/common/pad_mapping.h"
#include "platform/common/program.h"
#include "platform/common/replay_check.h"
#include "platform/common/shell.h"
#include "platform/common/shell_settings.h"
#include "platform/linux/directories.h"
#include "platform/linux/linux_command_line.h"
#include "platform/linux/message_box.h"
#include "platform/posix/posix_score_store.h"
#include "platform/posix/standard_streams.h"
#include "platform/sdl/sdl_port.h"
#include "toolkit/random_source.h"

namespace {

const char* GetEnv(const char* name) { return std::getenv(name); }  // NOLINT(concurrency-mt-unsafe)

bool TraceStartupAsked() {
  const char* value = GetEnv("SORVANE_TRACE_STARTUP");
  return value != nullptr && std::string_view(value) == "1";
}

// The port's command line with --verify-replay reading through the POSIX file calls.
sorvane::PortCommandLine WithReplayCheck(sorvane::PortCommandLine port) {
  port.verifyReplay = [](const std::string& file) {
    sorvane::PosixScoreStore files;
    return sorvane::VerifyReplayFile(files, file, file);
  };
  return port;
}

int Run(std::chrono::steady_clock::time_point started, const sorvane::CommandLine& commandLine) {
  sorvane::PosixScoreStore settingsStore;
  const std::optional<std::filesystem::path> settingsPath = sorvane::SettingsFile();
  sorvane::SettingsKeeper settingsFile(settingsStore, settingsPath);
  if (!settingsFile.Error().empty()) {
    std::fprintf(stderr, "%s\n", settingsFile.Error().c_str());
  }
  const sorvane::ShellSettings settings =
      sorvane::WithCommandLine(settingsFile.Stored(), commandLine);
  // A replay to watch is checked before the window opens: a bad one ends the program with its
  // one line and --verify-replay's status.
  std::optional<sorvane::RunReplay> watch;
  if (commandLine.watchFile) {
    sorvane::ReplayToWatch read =
        sorvane::ReadReplayToWatch(settingsStore, *commandLine.watchFile, *commandLine.watchFile);
    if (!read.replay) {
      std::fprintf(stderr, "%s\n", read.message.c_str());
      return read.status;
    }
    watch = std::move(read.replay);
  }

  // SDL reads the controller mappings of SDL_GAMECONTROLLERCONFIG itself and drops a line it
  // cannot read without a word; the shared reader names each such line, as on Windows.
  if (const char* mappings = GetEnv("SDL_GAMECONTROLLERCONFIG")) {
    sorvane::ReportPadMappingErrors(sorvane::ParsePadMappings(mappings, "Linux").errors);
  }

  // Declared first, so SDL shuts down only after the sound cues have closed.
  sorvane::SdlPort port(settings, commandLine.dataDir);
  port.UseBoxHelper();
  sorvane::Shell shell(port, settings);
  if (TraceStartupAsked()) {
    shell.TraceStartup(started);
  }
  const std::unique_ptr<sorvane::MediaSoundCues> sound = port.OpenSound();
  // The desktop's animations switch, from the config folder the settings live in.
  const char* desktop = GetEnv("XDG_CURRENT_DESKTOP");
  const bool lessMotion =
      settingsPath && sorvane::DesktopAsksLessMotion(settingsPath->parent_path().parent_path(),
                                                     desktop != nullptr ? desktop : "");
  return sorvane::PlayUntilClosed(shell, *sound, settingsFile, settings, lessMotion,
                                  sorvane::StartNotices::kStderr, watch ? &*watch : nullptr);
}

}  // namespace

int main(int argc, char** argv) {
  const auto started = std::chrono::steady_clock::now();
  sorvane::OpenClosedStandardStreams();
  if (const std::optional<int> boxStatus =
          sorvane::RunBoxHelperIfAsked(argc, argv, sorvane::ShowSdlWarningBox)) {
    return *boxStatus;
  }
  try {
    const std::vector<std::string> args(argv + std::min(argc, 1), argv + argc);
    const sorvane::CommandLine commandLine =
        sorvane::ParseCommandLine(args, sorvane::kLinuxCommandLine);
    if (const std::optional<int> status =
            sorvane::AnswerCommandLine(commandLine, WithReplayCheck(sorvane::kLinuxCommandLine),
                                       [](const std::string& folder) {
                                         std::error_code ec;
                                         return std::filesystem::is_directory(folder, ec);
                                       })) {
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
