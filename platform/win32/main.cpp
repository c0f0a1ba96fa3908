// The Windows program: the Win32 platform and waveOut sound, start-up before the window shows,
// then idle on the menu until the window is closed.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string_view>

#include "game/events.h"
#include "game/game.h"
#include "game/startup.h"
#include "platform/win32/waveout_cue_backend.h"
#include "platform/win32/win32_platform.h"
#include "toolkit/random_source.h"

namespace {

bool TraceStartupAsked() {
  const char* value = std::getenv("SORVANE_TRACE_STARTUP");  // NOLINT(concurrency-mt-unsafe)
  return value != nullptr && std::string_view(value) == "1";
}

int Run(std::chrono::steady_clock::time_point started) {
  // Declared first, so the window goes only after the sound cues have closed.
  sorvane::Win32Platform platform(GetModuleHandleW(nullptr));
  if (TraceStartupAsked()) {
    platform.TraceStartup(started);
  }
  const std::unique_ptr<sorvane::SoundCues> sound = sorvane::CreateWaveOutSoundCues();
  sorvane::ClockRandomSource random;
  sorvane::Game g(platform, *sound, random);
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

// A program without a console has nowhere to print: the reason goes to a message box too.
void ReportFailure(const char* text) {
  std::fprintf(stderr, "%s\n", text);
  MessageBoxA(nullptr, text, "Sorvane", MB_OK | MB_ICONERROR);
}

}  // namespace

int main() {
  const auto started = std::chrono::steady_clock::now();
  try {
    return Run(started);
  } catch (const sorvane::ShellError& error) {
    ReportFailure(error.what());
  } catch (const std::exception& error) {
    ReportFailure(error.what());
  }
  return EXIT_FAILURE;
}
