// Times the real platform's waits (run it under Xvfb): the 20 ms frame pause, its length and the
// CPU it costs, and the idle wait on the title screen, each without and with a game controller
// plugged in (a virtual one), which SDL cannot block on.
//
// usage: wait_timing [idle seconds] [sleeps]
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/common/shell.h"
#include "platform/sdl/sdl_port.h"
#include "tests/harness/headless_platform.h"

namespace {

using Clock = std::chrono::steady_clock;

// CPU seconds and context switches of the calling thread: the platform waits on it.
struct ThreadUse {
  double cpu = 0;
  long switches = 0;

  static ThreadUse Now() {
    rusage u{};
    getrusage(RUSAGE_THREAD, &u);
    return {static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
                static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6,
            u.ru_nvcsw + u.ru_nivcsw};
  }
};

double At(std::vector<double> v, double q) {
  std::sort(v.begin(), v.end());
  return v[static_cast<size_t>(q * static_cast<double>(v.size() - 1))];
}

// A platform showing the title screen, with a virtual controller plugged in if asked.
struct Window {
  explicit Window(bool pad) {
    title.Load();
    platform.AttachForm(title.game.form);
    platform.ShowWindow();
    if (pad) {
      platform.PumpEvents();  // the first wait after showing starts the controllers
      const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, 15, 1);
      if (index < 0) {
        throw std::runtime_error(std::string("no virtual controller: ") + SDL_GetError());
      }
    }
    // Takes in the controller's arrival and drops the pointer's entry into the window, which
    // would end the idle wait at once.
    platform.PumpEvents();
    while (platform.NextEvent()) {
    }
  }

  sorvane::testing::HeadlessGame title{7};
  sorvane::SdlPort port;
  sorvane::Shell platform{port, sorvane::ShellSettings{}};
};

void FrameSleeps(const char* what, bool pad, int sleeps) {
  Window w(pad);
  std::vector<double> ms;
  const ThreadUse before = ThreadUse::Now();
  const auto start = Clock::now();
  for (int i = 0; i < sleeps; ++i) {
    const auto t0 = Clock::now();
    w.platform.Sleep(20);
    ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
  }
  const double wall = std::chrono::duration<double>(Clock::now() - start).count();
  const ThreadUse after = ThreadUse::Now();
  std::printf(
      "frame sleep 20 ms, %-13s sleeps %4d  min %.3f ms  median %.3f ms  p99 %.3f ms  cpu %.2f "
      "%%  wake-ups %.1f per sleep\n",
      what, sleeps, At(ms, 0), At(ms, 0.5), At(ms, 0.99), (after.cpu - before.cpu) / wall * 100,
      static_cast<double>(after.switches - before.switches) / sleeps);
}

Uint32 PushQuit(Uint32 /*interval*/, void* /*param*/) {
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  return 0;
}

void IdleWait(const char* what, bool pad, double seconds) {
  Window w(pad);
  // A close request from SDL's timer thread ends the wait after the given time.
  if (SDL_InitSubSystem(SDL_INIT_TIMER) != 0 ||
      SDL_AddTimer(static_cast<Uint32>(seconds * 1000), PushQuit, nullptr) == 0) {
    throw std::runtime_error(std::string("no timer: ") + SDL_GetError());
  }
  const ThreadUse before = ThreadUse::Now();
  const auto start = Clock::now();
  w.platform.WaitForEvents();
  const double wall = std::chrono::duration<double>(Clock::now() - start).count();
  const ThreadUse after = ThreadUse::Now();
  std::printf("idle wait, %-13s %.1f s  cpu %.2f %%  wake-ups %.1f per second\n", what, wall,
              (after.cpu - before.cpu) / wall * 100,
              static_cast<double>(after.switches - before.switches) / wall);
}

}  // namespace

int main(int argc, char** argv) {
  const double seconds = argc > 1 ? std::max(0.5, std::atof(argv[1])) : 3.0;
  const int sleeps = argc > 2 ? std::max(10, std::atoi(argv[2])) : 250;
  try {
    for (const bool pad : {false, true}) {
      const char* what = pad ? "with one" : "no controller";
      FrameSleeps(what, pad, sleeps);
      IdleWait(what, pad, seconds);
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}
