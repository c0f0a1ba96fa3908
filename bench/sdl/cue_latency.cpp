// Times the cue player from a play command to the mixed buffer that first holds the cue, on the
// real mixer and SDL's audio device (the dummy driver unless SDL_AUDIODRIVER says otherwise,
// which asks for a buffer once a buffer's time, as a sound card does). The commands come at
// every phase of the device's buffer, so the largest latency is the one a player can meet.
//
// usage: cue_latency <wave file> [plays]
// Prints "cue latency: N plays, median X ms, max Y ms, at most B buffers".
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "platform/sdl/cue_mixer_backend.h"
#include "toolkit/cue_command_parser.h"
#include "toolkit/cue_player.h"

namespace {

using Clock = std::chrono::steady_clock;

// What the audio thread saw since the last command.
struct Watch {
  std::mutex mutex;
  std::condition_variable changed;
  bool waiting = false;
  // The play command has returned: the mixer holds the cue, and every buffer mixed from now on
  // was mixed after it (the command waits for the buffer being mixed while it comes).
  bool applied = false;
  int buffers = 0;  // mixed since the command took effect, the one that holds the cue included
  Clock::time_point heard;
  bool audible = false;

  void Mixed(std::span<const int16_t> mixed) {
    const bool sound = std::any_of(mixed.begin(), mixed.end(), [](int16_t s) { return s != 0; });
    const std::lock_guard<std::mutex> lock(mutex);
    if (!waiting || (!applied && !sound)) {
      return;  // a buffer mixed before the command took effect
    }
    ++buffers;
    if (sound) {
      heard = Clock::now();
      audible = true;
      waiting = false;
      changed.notify_all();
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: cue_latency <wave file> [plays]\n");
    return 2;
  }
  const int plays = argc > 2 ? std::max(1, std::atoi(argv[2])) : 200;
  if (SDL_getenv("SDL_AUDIODRIVER") == nullptr) {
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
  }
  sorvane::MixerCueBackend* backend = nullptr;
  const std::unique_ptr<sorvane::MediaSoundCues> cues = sorvane::CreateMixerSoundCues(&backend);
  if (!backend->AudioOpen() ||
      cues->SendString("open " + sorvane::QuoteMediaPath(argv[1]) + " alias hot", nullptr, 0) !=
          sorvane::kMediaOk) {
    std::fprintf(stderr, "cue_latency: no audio device, or %s is no wave\n", argv[1]);
    return 1;
  }
  Watch watch;
  backend->WatchOutput([&watch](std::span<const int16_t> mixed) { watch.Mixed(mixed); });
  const std::chrono::duration<double, std::milli> buffer(1000.0 * sorvane::kCueBufferFrames /
                                                         backend->Opened().freq);
  std::vector<double> latencies;
  int mostBuffers = 0;
  for (int i = 0; i < plays; ++i) {
    // A different phase of the buffer each time: a prime fraction of it, so all are met.
    std::this_thread::sleep_for(buffer * ((i * 37) % 101) / 101.0);
    {
      const std::lock_guard<std::mutex> lock(watch.mutex);
      watch.waiting = true;
      watch.applied = false;
      watch.audible = false;
      watch.buffers = 0;
    }
    const Clock::time_point issued = Clock::now();
    cues->SendString("seek hot to start", nullptr, 0);
    cues->SendString("play hot notify", nullptr, 0);
    std::unique_lock<std::mutex> lock(watch.mutex);
    watch.applied = true;
    if (!watch.changed.wait_for(lock, std::chrono::seconds(5), [&] { return watch.audible; })) {
      std::fprintf(stderr, "cue_latency: the cue never reached the output\n");
      return 1;
    }
    latencies.push_back(std::chrono::duration<double, std::milli>(watch.heard - issued).count());
    mostBuffers = std::max(mostBuffers, watch.buffers);
    lock.unlock();
    cues->SendString("stop hot", nullptr, 0);
  }
  backend->WatchOutput(nullptr);
  std::sort(latencies.begin(), latencies.end());
  std::printf("cue latency: %d plays, median %.2f ms, max %.2f ms, at most %d buffers\n", plays,
              latencies[latencies.size() / 2], latencies.back(), mostBuffers);
  return 0;
}
