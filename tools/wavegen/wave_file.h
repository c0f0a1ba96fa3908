// The wave files of the cues: 16-bit mono PCM in a RIFF container, written and read back.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace wavegen {

struct Wave {
  int rate = 0;
  std::vector<double> samples;  // full-scale units: 1.0 is the largest 16-bit value
};

// The file's bytes: each sample rounded to 16 bits, clamped to the 16-bit range.
std::vector<uint8_t> EncodeWave(const Wave& wave);
bool WriteWave(const std::filesystem::path& file, const Wave& wave);

// A 16-bit mono PCM file (chunks other than "fmt " and "data" are skipped); none, with the
// reason in error, for anything else or a short read.
std::optional<Wave> ReadWave(const std::filesystem::path& file, std::string& error);

}  // namespace wavegen
