// RIFF chunks walked with every length checked against the bytes there are.
#include "platform/common/wave_file.h"

#include <string_view>

namespace sorvane {
namespace {

// Builds the value least significant byte first, so the host's byte order and alignment don't
// matter. The index is not checked here: the caller must make sure four bytes remain from at.
uint32_t U32(std::span<const uint8_t> b, size_t at) {
  return static_cast<uint32_t>(b[at]) | static_cast<uint32_t>(b[at + 1]) << 8U |
         static_cast<uint32_t>(b[at + 2]) << 16U | static_cast<uint32_t>(b[at + 3]) << 24U;
}

uint16_t U16(std::span<const uint8_t> b, size_t at) {
  return static_cast<uint16_t>(b[at] | b[at + 1] << 8U);
}

bool Tag(std::span<const uint8_t> b, size_t at, std::string_view tag) {
  return std::string_view(reinterpret_cast<const char*>(b.data() + at), 4) == tag;
}

constexpr uint16_t kPcm = 1;

}  // namespace

std::optional<WaveSound> ParseWave(std::span<const uint8_t> bytes) {
  if (bytes.size() < 12 || !Tag(bytes, 0, "RIFF") || !Tag(bytes, 8, "WAVE")) {
    return std::nullopt;
  }
  WaveSound sound;
  bool haveFormat = false;
  size_t at = 12;
  // A chunk header takes 8 bytes (tag and length); requiring them keeps the reads in range and the
  // subtraction for available from wrapping below zero.
  while (at + 8 <= bytes.size()) {
    const size_t length = U32(bytes, at + 4);
    const size_t body = at + 8;
    const size_t available = bytes.size() - body;
    if (Tag(bytes, at, "fmt ")) {
      // The fields read below end at body + 15, hence the minimum of 16.
      if (length < 16 || length > available) {
        return std::nullopt;
      }
      const uint16_t format = U16(bytes, body);
      sound.channels = U16(bytes, body + 2);
      // A rate too large for int turns negative here and fails the lower bound below.
      sound.sampleRate = static_cast<int>(U32(bytes, body + 4));
      sound.bitsPerSample = U16(bytes, body + 14);
      const bool supported = format == kPcm && (sound.channels == 1 || sound.channels == 2) &&
                             (sound.bitsPerSample == 8 || sound.bitsPerSample == 16) &&
                             sound.sampleRate >= 1000 && sound.sampleRate <= 192000;
      if (!supported) {
        return std::nullopt;
      }
      haveFormat = true;
    } else if (Tag(bytes, at, "data")) {
      // The frame size comes from the format, so data ahead of it cannot be cut; without this
      // check the remainder below would divide by zero.
      if (!haveFormat) {
        return std::nullopt;
      }
      // A data length past the end is taken as what is there, as players commonly do.
      const auto frameBytes = static_cast<size_t>(sound.channels * sound.bitsPerSample / 8);
      size_t taken = length < available ? length : available;
      // Drops a partial last frame: in 16-bit stereo a frame is 4 bytes, so 1003 bytes become
      // 1000.
      taken -= taken % frameBytes;
      if (taken == 0) {
        return std::nullopt;
      }
      sound.samples.assign(bytes.begin() + static_cast<ptrdiff_t>(body),
                           bytes.begin() + static_cast<ptrdiff_t>(body + taken));
      return sound;
    }
    // Chunks are padded to an even length.
    const size_t next = body + length + (length & 1U);
    // The first test catches a sum that wrapped where size_t is 32 bits, which could otherwise
    // loop forever.
    if (next <= at || next > bytes.size()) {
      break;
    }
    at = next;
  }
  return std::nullopt;
}

}  // namespace sorvane
