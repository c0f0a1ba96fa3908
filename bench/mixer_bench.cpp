// The cues' mixer filling one device buffer (1024 stereo frames at 44.1 kHz, as the SDL layer
// opens it) while cues sound: one or two 22 kHz mono waves as the game's own, at full volume and
// turned down, and silence when none plays.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "platform/common/cue_mixer.h"

namespace sorvane {
namespace {

constexpr int kOutputRate = 44100;
constexpr size_t kBufferFrames = 1024;

// A 22 kHz mono 16-bit wave long enough that no voice ends during the measurement.
WaveSound LongWave(int salt) {
  WaveSound sound;
  sound.sampleRate = 22050;
  sound.channels = 1;
  sound.bitsPerSample = 16;
  constexpr int kFrames = 1 << 22;
  sound.samples.resize(size_t{kFrames} * 2);
  uint32_t state = 12345U + static_cast<uint32_t>(salt);
  for (uint8_t& byte : sound.samples) {
    state = state * 1664525U + 1013904223U;
    byte = static_cast<uint8_t>(state >> 24U);
  }
  return sound;
}

// state.range(0) voices playing, state.range(1) the volume in percent.
void BM_MixBuffer(benchmark::State& state) {
  CueMixer mixer(kOutputRate);
  const auto voices = static_cast<int>(state.range(0));
  for (int slot = 0; slot < voices; ++slot) {
    mixer.Load(slot, LongWave(slot));
    mixer.PlayFromStart(slot);
  }
  mixer.SetGain(static_cast<double>(state.range(1)) / 100.0);
  std::vector<int16_t> buffer(kBufferFrames * 2);
  int64_t mixed = 0;
  for (auto _ : state) {
    mixer.Mix(buffer);
    benchmark::DoNotOptimize(buffer.data());
    // Started again before its end, so every buffer mixes sound.
    if (++mixed % 2000 == 0) {
      for (int slot = 0; slot < voices; ++slot) {
        mixer.PlayFromStart(slot);
      }
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kBufferFrames));
}

BENCHMARK(BM_MixBuffer)
    ->ArgNames({"voices", "volume"})
    ->Args({0, 100})
    ->Args({1, 100})
    ->Args({2, 100})
    ->Args({1, 50})
    ->Args({2, 50})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace sorvane
