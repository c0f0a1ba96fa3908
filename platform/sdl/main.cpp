// The program: the SDL platform and sound, start-up before the window shows, then idle on the
// menu until the window is closed.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <optional>
#include <string_view>

#include "game/events.h"
#include "game/game.h"
#include "game/startup.h"
#include "platform/sdl/cue_mixer_backend.h"
#include "platform/sdl/message_box.h"
#include "platform/sdl/sdl_platform.h"
#include "toolkit/random_source.h"

namespace {

bool TraceStartupAsked() {
  const char* value = std::getenv("SORVANE_TRACE_STARTUP");  // NOLINT(concurrency-mt-unsafe)
  return value != nullptr && std::string_view(value) == "1";
}

int Run(std::chrono::steady_clock::time_point started) {
  // Declared first, so SDL shuts down only after the sound cues have closed.
  sorvane::SdlPlatform platform;
  platform.UseBoxHelper();
  if (TraceStartupAsked()) {
    platform.TraceStartup(started);
  }
  const std::unique_ptr<sorvane::SoundCues> sound = sorvane::CreateMixerSoundCues();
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

}  // namespace

int main(int argc, char** argv) {
  const auto started = std::chrono::steady_clock::now();
  if (const std::optional<int> boxStatus = sorvane::RunBoxHelperIfAsked(argc, argv)) {
    return *boxStatus;
  }
  try {
    return Run(started);
  } catch (const sorvane::ShellError& error) {
    std::fprintf(stderr, "%s\n", error.what());
  } catch (const std::exception& error) {
    std::fprintf(stderr, "sorvane: %s\n", error.what());
  }
  return EXIT_FAILURE;
}
