// The program in a web page: start-up, then idle on the menu; the page's life is the program's.
#include <cstdio>
#include <exception>
#include <memory>

#include "game/events.h"
#include "game/game.h"
#include "game/startup.h"
#include "platform/web/web_audio_cues.h"
#include "platform/web/web_platform.h"
#include "toolkit/random_source.h"

int main() {
  try {
    sorvane::WebPlatform platform;
    const std::unique_ptr<sorvane::SoundCues> sound = sorvane::CreateWebAudioSoundCues();
    sorvane::ClockRandomSource random;
    sorvane::Game g(platform, *sound, random);
    platform.AttachForm(g.form);
    platform.SetRunActive([&g] { return g.runActive; });
    sorvane::FormLoad(g);
    platform.ShowWindow();
    sorvane::RunIdle(g);
  } catch (const sorvane::ProgramExit& exit) {
    return exit.status;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "sorvane: %s\n", error.what());
  }
  return 1;
}
