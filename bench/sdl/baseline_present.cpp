// The baseline for the game's presentation figures: a minimal SDL program of ours that shows a
// 422 x 217 frame at the game's scale through the same path (the window surface on X11, a
// streaming texture on Wayland) and changes, 50 times a second, what a run changes: a walking
// figure, a dozen falling icicle outlines and two labels. It draws straight at the output's
// scale and sends exactly the rectangles it changed; nothing of the game is in it.
// With --sound-and-text it also does the two costs the game has beyond that: an audio device
// open as the game opens its own (44.1 kHz stereo, a 1024-frame buffer) whose callback plays
// silence, and its labels' numbers drawn as text in the Japanese font at the output's scale.
//
// usage: baseline_present [seconds] [--sound-and-text]   (0 or none: until the window is closed)
// Prints "baseline: first frame presented after X ms" on stderr, as the game's start-up trace.
#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "bench/baseline_scene.h"
#include "platform/linux/font_lookup.h"

namespace {

using baseline::kHeight;
using baseline::kWidth;

// The game's audio device, mixing nothing: its callback writes silence once a buffer.
SDL_AudioDeviceID OpenSilentAudio() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    return 0;
  }
  SDL_AudioSpec wanted{};
  wanted.freq = 44100;
  wanted.format = AUDIO_S16SYS;
  wanted.channels = 2;
  wanted.samples = 1024;
  wanted.callback = [](void*, Uint8* stream, int len) {
    std::memset(stream, 0, static_cast<size_t>(len));
  };
  SDL_AudioSpec opened{};
  const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &opened, 0);
  if (device != 0) {
    SDL_PauseAudioDevice(device, 0);
  }
  return device;
}

TTF_Font* OpenLabelFont(int pixelSize) {
  const sorvane::FontLookup lookup = sorvane::FindJapaneseFont(nullptr);
  if (!lookup.font || TTF_Init() != 0) {
    std::fprintf(stderr, "baseline: no font for the labels\n");
    return nullptr;
  }
  return TTF_OpenFontIndex(lookup.font->file.c_str(), pixelSize, lookup.font->faceIndex);
}

int WindowScale() {
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) {
    return 1;
  }
  return std::max(1, std::min(usable.w * 3 / 4 / kWidth, usable.h * 3 / 4 / kHeight));
}

}  // namespace

int main(int argc, char** argv) {
  const auto started = std::chrono::steady_clock::now();
  int seconds = 0;
  bool soundAndText = false;
  for (int i = 1; i < argc; ++i) {
    if (std::string_view(argv[i]) == "--sound-and-text") {
      soundAndText = true;
    } else {
      seconds = std::atoi(argv[i]);
    }
  }
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "baseline: %s\n", SDL_GetError());
    return 1;
  }
  const bool renderer = std::string_view(SDL_GetCurrentVideoDriver()) == "wayland";
  const int scale = WindowScale();
  SDL_Window* window = SDL_CreateWindow("baseline", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        kWidth * scale, kHeight * scale, SDL_WINDOW_ALLOW_HIGHDPI);
  if (window == nullptr) {
    std::fprintf(stderr, "baseline: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Renderer* sdlRenderer = nullptr;
  SDL_Texture* texture = nullptr;
  SDL_Surface* surface = nullptr;
  std::vector<uint32_t> canvasPixels;
  int width = 0;
  int height = 0;
  if (renderer) {
    sdlRenderer = SDL_CreateRenderer(window, -1, 0);
    SDL_GetRendererOutputSize(sdlRenderer, &width, &height);
    texture = SDL_CreateTexture(sdlRenderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                width, height);
    canvasPixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0xFF000000U);
  } else {
    surface = SDL_GetWindowSurface(window);
    width = surface->w;
    height = surface->h;
  }
  const int s = std::max(1, std::min(width / kWidth, height / kHeight));
  uint32_t* pixels = renderer ? canvasPixels.data() : static_cast<uint32_t*>(surface->pixels);
  const int pitch = renderer ? width : surface->pitch / 4;
  baseline::Canvas canvas(pixels, pitch, s, (width - kWidth * s) / 2, (height - kHeight * s) / 2);
  baseline::Scene scene(canvas, {0xFF000000U, 0xFFC0C0C0U, 0xFFFFFFFFU, 0xFF0000FFU});
  const SDL_AudioDeviceID audio = soundAndText ? OpenSilentAudio() : 0;
  TTF_Font* font = soundAndText ? OpenLabelFont(12 * s) : nullptr;
  SDL_Surface* target = SDL_CreateRGBSurfaceWithFormatFrom(pixels, width, height, 32, pitch * 4,
                                                           SDL_PIXELFORMAT_ARGB8888);

  std::vector<baseline::Box> changed;
  std::vector<SDL_Rect> rects;
  const auto send = [&](bool whole) {
    if (renderer) {
      if (whole) {
        SDL_UpdateTexture(texture, nullptr, canvasPixels.data(), width * 4);
      }
      for (const SDL_Rect& r : rects) {
        SDL_UpdateTexture(texture, &r,
                          canvasPixels.data() + static_cast<ptrdiff_t>(r.y) * width + r.x,
                          width * 4);
      }
      SDL_RenderCopy(sdlRenderer, texture, nullptr, nullptr);
      SDL_RenderPresent(sdlRenderer);
    } else if (whole) {
      SDL_UpdateWindowSurface(window);
    } else {
      SDL_UpdateWindowSurfaceRects(window, rects.data(), static_cast<int>(rects.size()));
    }
  };
  send(true);
  const std::chrono::duration<double, std::milli> firstFrame =
      std::chrono::steady_clock::now() - started;
  std::fprintf(stderr, "baseline: first frame presented after %.1f ms\n", firstFrame.count());

  const Uint64 end = seconds > 0 ? SDL_GetTicks64() + static_cast<Uint64>(seconds) * 1000 : 0;
  // With --sound-and-text the labels are text, drawn into their boxes at the output's scale.
  baseline::Scene::LabelText labelText;
  if (font != nullptr) {
    labelText = [&](baseline::Box box, int label, int n) {
      const std::string text = std::to_string(n * (label + 1) % 6000) + " m";
      SDL_Surface* line = TTF_RenderUTF8_Blended(font, text.c_str(), {0, 0, 0, 255});
      if (line != nullptr) {
        const baseline::Box screen = canvas.Screen({box.x + 4, box.y + 1, 0, 0});
        SDL_Rect at{screen.x, screen.y, 0, 0};
        SDL_BlitSurface(line, nullptr, target, &at);
        SDL_FreeSurface(line);
      }
      return true;
    };
  }
  for (int frame = 0;; ++frame) {
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
      if (event.type == SDL_QUIT) {
        SDL_Quit();
        return 0;
      }
    }
    if (end != 0 && SDL_GetTicks64() >= end) {
      break;
    }
    scene.Step(frame, changed, labelText);
    rects.clear();
    for (const baseline::Box& b : changed) {
      rects.push_back({b.x, b.y, b.w, b.h});
    }
    send(false);
    SDL_Delay(20);
  }
  if (font != nullptr) {
    TTF_CloseFont(font);
    TTF_Quit();
  }
  if (audio != 0) {
    SDL_CloseAudioDevice(audio);
  }
  SDL_FreeSurface(target);
  if (renderer) {
    SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(sdlRenderer);
  }
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
