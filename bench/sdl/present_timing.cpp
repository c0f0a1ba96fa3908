// Times composing and presenting one frame in the real window (run it under Xvfb): frames of a
// real run, where only the moving things change, and frames that change every pixel; in the
// window or, with --fullscreen (under a window manager), on the whole screen.
//
// usage: present_timing [frames] [--fullscreen]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#include "game/run.h"
#include "platform/common/shell.h"
#include "platform/sdl/sdl_port.h"
#include "tests/harness/headless_platform.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Stats {
  double median = 0;
  double p99 = 0;
  double max = 0;
};

Stats Summarise(std::vector<double> ms) {
  std::sort(ms.begin(), ms.end());
  const auto at = [&](double q) {
    return ms[static_cast<size_t>(q * static_cast<double>(ms.size() - 1))];
  };
  return {at(0.5), at(0.99), ms.back()};
}

void Print(const char* what, const std::vector<double>& ms) {
  const Stats s = Summarise(ms);
  std::printf("%-34s frames %5zu  median %.3f ms  p99 %.3f ms  max %.3f ms\n", what, ms.size(),
              s.median, s.p99, s.max);
}

template <class Fn>
double Time(Fn&& fn) {
  const auto start = Clock::now();
  fn();
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// A real run driven headless (walking right) while every refresh goes to the SDL window.
void RunFrames(sorvane::Shell& window, int frames) {
  sorvane::testing::HeadlessGame game(7);
  game.Load();
  window.AttachForm(game.game.form);
  window.ShowWindow();
  std::vector<double> refresh;
  std::vector<double> pump;
  std::vector<double> compose;
  sorvane::OutputFrame scratch;
  game.platform.onRefresh = [&] {
    // Composition alone, into a frame of its own, to tell it apart from the present.
    compose.push_back(Time([&] { sorvane::ComposeOutputFrame(game.game.form, false, scratch); }));
    refresh.push_back(Time([&] { window.Refresh(); }));
  };
  game.platform.onPump = [&] {
    if (!refresh.empty()) {
      pump.push_back(Time([&] { window.PumpEvents(); }));
    }
  };
  game.platform.At(0, sorvane::testing::KeyDown(sorvane::kVkRight));
  while (static_cast<int>(refresh.size()) < frames) {
    game.platform.CloseAtFrame(frames);
    game.RunUntilExit([&] { sorvane::LStartMouseDown(game.game, 0); });
  }
  Print("run frames: composition alone", compose);
  Print("run frames: Refresh", refresh);
  Print("run frames: PumpEvents (repaint)", pump);
}

// The worst case: every pixel of the client area changes between frames.
void FullFrames(sorvane::Shell& window, int frames) {
  sorvane::testing::HeadlessGame game(7);
  game.Load();
  window.AttachForm(game.game.form);
  window.ShowWindow();
  std::vector<double> refresh;
  for (int i = 0; i < frames; ++i) {
    const sorvane::Color c = (i % 2 == 0) ? sorvane::kBlue : sorvane::kBlack;
    game.game.form.backColor = c;
    game.game.form.Picture1.surface.SetBackColor(c);
    game.game.form.Picture2.surface.SetBackColor(c);
    refresh.push_back(Time([&] { window.Refresh(); }));
  }
  Print("full-frame changes: Refresh", refresh);
}

}  // namespace

// Switches to fullscreen and waits (up to 2 s) until the window manager has resized the window.
void EnterFullscreen(sorvane::Shell& window, SDL_Window* sdlWindow) {
  SDL_DisplayMode desktop{};
  SDL_GetDesktopDisplayMode(0, &desktop);
  window.SetFullscreen(true);
  const auto deadline = Clock::now() + std::chrono::seconds(2);
  int w = 0;
  int h = 0;
  while (Clock::now() < deadline) {
    window.PumpEvents();
    SDL_GetWindowSize(sdlWindow, &w, &h);
    if (w == desktop.w && h == desktop.h) {
      break;
    }
    SDL_Delay(10);
  }
  std::printf("fullscreen: window %d x %d on a %d x %d desktop\n", w, h, desktop.w, desktop.h);
}

int main(int argc, char** argv) {
  int frames = 2000;
  bool fullscreen = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--fullscreen") {
      fullscreen = true;
    } else {
      frames = std::max(10, std::atoi(arg.c_str()));
    }
  }
  try {
    sorvane::SdlPort port;
    sorvane::Shell window(port, sorvane::ShellSettings{});
    sorvane::testing::HeadlessGame title(7);  // shown while the window manager resizes
    if (fullscreen) {
      title.Load();
      window.AttachForm(title.game.form);
      window.ShowWindow();
      EnterFullscreen(window, port.Window());
    }
    int w = 0;
    int h = 0;
    SDL_GetWindowSize(port.Window(), &w, &h);
    std::printf(
        "video driver %s, window %d x %d, drawable scale %d\n", SDL_GetCurrentVideoDriver(), w, h,
        sorvane::ChooseDrawableScale({w, h}, {sorvane::kClientWidth, sorvane::kClientHeight}));
    RunFrames(window, frames);
    FullFrames(window, frames);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}
