// The Windows program: its command line and settings, the shell on the Win32 port and its sound,
// start-up before the window shows, then idle on the menu until the window is closed.
#include <windows.h>
// After windows.h, whose types it uses.
#include <shellapi.h>
// windows.h names MessageBoxW MessageBox as a macro, which would rename Platform::MessageBox.
#undef MessageBox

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
#include "platform/common/higher_best.h"
#include "platform/common/program.h"
#include "platform/common/replay_check.h"
#include "platform/common/shell.h"
#include "platform/common/shell_settings.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/win32_command_line.h"
#include "platform/win32/win32_directories.h"
#include "platform/win32/win32_port.h"
#include "platform/win32/win32_score_store.h"
#include "toolkit/random_source.h"

namespace {

bool TraceStartupAsked() {
  const char* value = std::getenv("SORVANE_TRACE_STARTUP");  // NOLINT(concurrency-mt-unsafe)
  return value != nullptr && std::string_view(value) == "1";
}

// The arguments after the program's name, as UTF-8 whatever the code page.
std::vector<std::string> Arguments() {
  std::vector<std::string> args;
  int count = 0;
  LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (wide == nullptr) {
    return args;
  }
  for (int i = 1; i < count; ++i) {
    args.push_back(sorvane::Narrow(wide[i]));
  }
  LocalFree(static_cast<HLOCAL>(wide));
  return args;
}

// The port's command line with --verify-replay reading through the Win32 file calls.
sorvane::PortCommandLine WithReplayCheck(sorvane::PortCommandLine port) {
  port.verifyReplay = [](const std::string& file) {
    sorvane::Win32ScoreStore files;
    return sorvane::VerifyReplayFile(files, std::filesystem::path(sorvane::Widen(file)), file);
  };
  return port;
}

// A windowed program has no console: started from one, it writes --help and errors there.
void UseParentConsole() {
  if (GetStdHandle(STD_OUTPUT_HANDLE) != nullptr || AttachConsole(ATTACH_PARENT_PROCESS) == 0) {
    return;  // already written somewhere (a pipe or a file), or no console to write to
  }
  FILE* ignored = nullptr;
  (void)freopen_s(&ignored, "CONOUT$", "w", stdout);
  (void)freopen_s(&ignored, "CONOUT$", "w", stderr);
}

// "Show animations in Windows" turned off asks for less motion; a system that cannot say asks
// for nothing.
bool SystemAsksLessMotion() {
  BOOL animations = TRUE;
  return SystemParametersInfoW(SPI_GETCLIENTAREAANIMATION, 0, &animations, 0) != 0 &&
         animations == FALSE;
}

int Run(std::chrono::steady_clock::time_point started, const sorvane::CommandLine& commandLine) {
  sorvane::Win32ScoreStore settingsStore;
  // Settings live where the score does by default: beside a program in a writable folder,
  // else in %APPDATA%\Sorvane.
  const sorvane::Win32Directories places = sorvane::ProgramDirectories();
  sorvane::SettingsKeeper settingsFile(settingsStore, places.data / "settings.ini");
  // A best kept in the other place while this one could not be written stays the best.
  if (!commandLine.dataDir && places.otherData) {
    sorvane::KeepHigherBest(settingsStore, places.data / "sorvane.ini",
                            *places.otherData / "sorvane.ini");
  }
  if (!settingsFile.Error().empty()) {
    std::fprintf(stderr, "%s\n", settingsFile.Error().c_str());
  }
  const sorvane::ShellSettings settings =
      sorvane::WithCommandLine(settingsFile.Stored(), commandLine);
  // A replay to watch is checked before the window opens: a bad one ends the program with its
  // one line, boxed as well for a player who dropped it on the program, and --verify-replay's
  // status.
  std::optional<sorvane::RunReplay> watch;
  if (commandLine.watchFile) {
    sorvane::ReplayToWatch read = sorvane::ReadReplayToWatch(
        settingsStore, std::filesystem::path(sorvane::Widen(*commandLine.watchFile)),
        *commandLine.watchFile);
    if (!read.replay) {
      std::fprintf(stderr, "%s\n", read.message.c_str());
      MessageBoxW(nullptr, sorvane::Widen(read.message).c_str(), L"Sorvane", MB_OK | MB_ICONERROR);
      return read.status;
    }
    watch = std::move(read.replay);
  }
  std::optional<std::filesystem::path> dataDir;
  if (commandLine.dataDir) {
    dataDir = std::filesystem::path(sorvane::Widen(*commandLine.dataDir));
  }

  // Declared first, so the window goes only after the sound cues have closed.
  sorvane::Win32Port port(GetModuleHandleW(nullptr), settings, dataDir);
  sorvane::Shell shell(port, settings);
  if (TraceStartupAsked()) {
    shell.TraceStartup(started);
  }
  const std::unique_ptr<sorvane::MediaSoundCues> sound = port.OpenSound();
  // Started from Explorer, nobody sees stderr: what start-up finds amiss is boxed as well.
  return sorvane::PlayUntilClosed(shell, *sound, settingsFile, settings, SystemAsksLessMotion(),
                                  sorvane::StartNotices::kStderrAndBox, watch ? &*watch : nullptr);
}

// Without a console nobody reads stderr: the reason goes to a message box too.
void ReportFailure(const std::string& text) {
  std::fprintf(stderr, "%s\n", text.c_str());
  MessageBoxW(nullptr, sorvane::Widen(text).c_str(), L"Sorvane", MB_OK | MB_ICONERROR);
}

}  // namespace

int main() {
  const auto started = std::chrono::steady_clock::now();
  UseParentConsole();
  try {
    const sorvane::CommandLine commandLine =
        sorvane::ParseCommandLine(Arguments(), sorvane::kWin32CommandLine);
    if (const std::optional<int> status =
            sorvane::AnswerCommandLine(commandLine, WithReplayCheck(sorvane::kWin32CommandLine),
                                       [](const std::string& folder) {
                                         std::error_code ec;
                                         return std::filesystem::is_directory(
                                             std::filesystem::path(sorvane::Widen(folder)), ec);
                                       })) {
      return *status;
    }
    return Run(started, commandLine);
  } catch (const sorvane::ShellError& error) {
    ReportFailure(error.what());
  } catch (const std::exception& error) {
    ReportFailure(std::string("sorvane: ") + error.what());
  }
  return EXIT_FAILURE;
}
