// The cues' wave files for the players that take raw samples: a RIFF WAVE of PCM, its format
// and its sample bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace sorvane {

struct WaveSound {
  int channels = 0;
  int sampleRate = 0;
  int bitsPerSample = 0;         // 8 or 16
  std::vector<uint8_t> samples;  // interleaved, little-endian, whole frames only
};

// The sound in a wave file's bytes; none for anything but uncompressed 8- or 16-bit PCM with
// one or two channels, or for a file cut short before its sample data.
std::optional<WaveSound> ParseWave(std::span<const uint8_t> bytes);

}  // namespace sorvane
