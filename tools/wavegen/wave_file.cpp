// RIFF/WAVE bytes of 16-bit mono PCM, little-endian, written by hand so that they never vary.
#include "wave_file.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

namespace wavegen {
namespace {

// Writing and reading share this scale, so a 16-bit value that is read and written again comes
// back unchanged, -32768 included.
constexpr double kFullScale = 32767.0;

// Starts at the last byte, the highest one, and shifts the others in below it: 0x22, 0x56, 0, 0
// gives 22050. Reading past the end throws, so callers check the range first.
uint32_t Little(const std::vector<uint8_t>& b, size_t at, int bytes) {
  uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) {
    v = (v << 8U) | b.at(at + static_cast<size_t>(i));
  }
  return v;
}

}  // namespace

std::vector<uint8_t> EncodeWave(const Wave& wave) {
  std::vector<uint8_t> bytes;
  const auto put16 = [&](uint32_t v) {
    bytes.push_back(static_cast<uint8_t>(v & 0xFFU));
    bytes.push_back(static_cast<uint8_t>((v >> 8U) & 0xFFU));
  };
  const auto put32 = [&](uint32_t v) {
    put16(v & 0xFFFFU);
    put16(v >> 16U);
  };
  // Byte by byte: gcc 12 misreads a ranged insert here as an overflow.
  const auto putTag = [&](const char* tag) {
    for (int i = 0; i < 4; ++i) {
      bytes.push_back(static_cast<uint8_t>(tag[i]));
    }
  };
  const auto rate = static_cast<uint32_t>(wave.rate);
  const auto dataBytes = static_cast<uint32_t>(wave.samples.size() * 2);
  putTag("RIFF");
  // Counts what follows the first 8 bytes: 4 for WAVE, 24 for the format chunk, 8 for the data
  // header, then the samples. Three samples give 42 in a file of 50 bytes.
  put32(36 + dataBytes);
  putTag("WAVE");
  putTag("fmt ");
  put32(16);
  put16(1);  // PCM
  put16(1);  // mono
  put32(rate);
  put32(rate * 2);
  put16(2);
  put16(16);
  putTag("data");
  put32(dataBytes);
  for (const double v : wave.samples) {
    // Clamped before the narrowing cast, which would otherwise wrap a loud sample to the opposite
    // sign. 1.0 gives 32767, -1.0 gives -32767 and -1.5 stops at -32768.
    const double scaled = std::clamp(v * kFullScale, -32768.0, kFullScale);
    const auto sample = static_cast<int16_t>(std::lround(scaled));
    put16(static_cast<uint16_t>(sample));
  }
  return bytes;
}

bool WriteWave(const std::filesystem::path& file, const Wave& wave) {
  const std::vector<uint8_t> bytes = EncodeWave(wave);
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  // Closing flushes the buffer, so a failure at that late point still shows in the result, as does
  // a failed open.
  out.close();
  return !out.fail();
}

std::optional<Wave> ReadWave(const std::filesystem::path& file, std::string& error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = "cannot open " + file.string();
    return std::nullopt;
  }
  const std::vector<uint8_t> b((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
  const auto tag = [&](size_t at, const char* name) {
    return at + 4 <= b.size() && std::equal(name, name + 4, b.begin() + static_cast<long>(at));
  };
  if (!tag(0, "RIFF") || !tag(8, "WAVE")) {
    error = file.string() + " is no RIFF/WAVE file";
    return std::nullopt;
  }
  Wave wave;
  bool formatSeen = false;
  for (size_t at = 12; at + 8 <= b.size();) {
    const size_t size = Little(b, at + 4, 4);
    const size_t body = at + 8;
    // A chunk that claims more bytes than the file holds ends the search, and the caller gets the
    // error at the bottom.
    if (body + size > b.size()) {
      break;
    }
    if (tag(at, "fmt ") && size >= 16) {
      if (Little(b, body, 2) != 1 || Little(b, body + 2, 2) != 1 || Little(b, body + 14, 2) != 16) {
        error = file.string() + " is not 16-bit mono PCM";
        return std::nullopt;
      }
      wave.rate = static_cast<int>(Little(b, body + 4, 4));
      // Samples are taken only once the format has been accepted; a data chunk ahead of it is
      // skipped like an unknown one.
      formatSeen = true;
    } else if (tag(at, "data") && formatSeen) {
      // A stray odd byte at the end is dropped: a size of 5 yields two samples.
      for (size_t i = 0; i + 1 < size; i += 2) {
        const auto raw = static_cast<int16_t>(Little(b, body + i, 2));
        wave.samples.push_back(raw / kFullScale);
      }
      return wave;
    }
    // Chunks start on even offsets, so an odd size is followed by a pad byte that the size leaves
    // out: 5 bytes of body move on by 6.
    at = body + size + (size % 2);
  }
  error = file.string() + " has no format and data chunks";
  return std::nullopt;
}

}  // namespace wavegen
