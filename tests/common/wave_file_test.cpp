// Wave files for the players that take raw samples: the shipped cues parse as mono 16-bit PCM,
// and every malformed or unsupported file is refused instead of read past its end.
#include "platform/common/wave_file.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/harness/file_bytes.h"

namespace sorvane {
namespace {

using Bytes = std::vector<uint8_t>;

void Put(Bytes& b, const std::string& tag) { b.insert(b.end(), tag.begin(), tag.end()); }
void Put32(Bytes& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) {
    b.push_back(static_cast<uint8_t>(v >> (8 * i)));
  }
}
void Put16(Bytes& b, uint32_t v) {
  b.push_back(static_cast<uint8_t>(v));
  b.push_back(static_cast<uint8_t>(v >> 8U));
}

struct Layout {
  uint16_t format = 1;
  uint16_t channels = 1;
  uint32_t rate = 22050;
  uint16_t bits = 16;
  bool dataFirst = false;
  bool extraChunk = false;  // an odd-length chunk before the data, padded to even
  uint32_t dataLength = 8;  // as the header says
  size_t dataBytes = 8;     // as there are
};

Bytes Wave(const Layout& l) {
  Bytes fmt;
  Put(fmt, "fmt ");
  Put32(fmt, 16);
  Put16(fmt, l.format);
  Put16(fmt, l.channels);
  Put32(fmt, l.rate);
  Put32(fmt, l.rate * l.channels * l.bits / 8);
  Put16(fmt, static_cast<uint32_t>(l.channels * l.bits / 8));
  Put16(fmt, l.bits);
  Bytes data;
  Put(data, "data");
  Put32(data, l.dataLength);
  for (size_t i = 0; i < l.dataBytes; ++i) {
    data.push_back(static_cast<uint8_t>(i + 1));
  }
  Bytes out;
  Put(out, "RIFF");
  Put32(out, 0);  // the players ignore the RIFF length; so does the parser
  Put(out, "WAVE");
  if (l.extraChunk) {
    Put(out, "LIST");
    Put32(out, 3);
    Put(out, "abc");
    out.push_back(0);  // the pad byte
  }
  const Bytes& first = l.dataFirst ? data : fmt;
  const Bytes& second = l.dataFirst ? fmt : data;
  out.insert(out.end(), first.begin(), first.end());
  out.insert(out.end(), second.begin(), second.end());
  return out;
}

TEST(CueWave, TheShippedCuesAreMono16BitPcm) {
  const std::filesystem::path folder =
      std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "sound";
  for (const char* name :
       {"sorvane.wav", "getitem.wav", "freeze.wav", "explosion.wav", "cooloff.wav"}) {
    const std::string raw = testing::ReadBytes(folder / name);
    const Bytes bytes(raw.begin(), raw.end());
    const std::optional<WaveSound> sound = ParseWave(bytes);
    ASSERT_TRUE(sound.has_value()) << name;
    EXPECT_EQ(sound->channels, 1) << name;
    EXPECT_EQ(sound->bitsPerSample, 16) << name;
    EXPECT_GT(sound->samples.size(), 1000U) << name;
    EXPECT_EQ(sound->samples.size() % 2, 0U) << name;
  }
}

TEST(CueWave, MalformedAndUnsupportedFilesAreRefused) {
  struct Case {
    const char* name;
    Layout layout;
    size_t cutTo;    // the file's bytes kept; 0 keeps all
    size_t samples;  // bytes of samples taken; 0 = refused
  };
  const std::vector<Case> cases = {
      {"plain", {}, 0, 8},
      {"stereo 8-bit", {.channels = 2, .bits = 8}, 0, 8},
      {"an odd chunk before the data", {.extraChunk = true}, 0, 8},
      {"a data length past the end takes what is there", {.dataLength = 1000}, 0, 8},
      {"a half frame at the end is dropped", {.dataLength = 7, .dataBytes = 7}, 0, 6},
      {"compressed", {.format = 2}, 0, 0},
      {"24-bit", {.bits = 24}, 0, 0},
      {"six channels", {.channels = 6}, 0, 0},
      {"data before its format", {.dataFirst = true}, 0, 0},
      {"no samples", {.dataLength = 0, .dataBytes = 0}, 0, 0},
      {"cut inside the format", {}, 20, 0},
      {"cut before the data chunk's header ends", {}, 40, 0},
      {"only the RIFF header", {}, 12, 0},
  };
  for (const Case& c : cases) {
    Bytes bytes = Wave(c.layout);
    if (c.cutTo != 0) {
      bytes.resize(c.cutTo);
    }
    const std::optional<WaveSound> sound = ParseWave(bytes);
    EXPECT_EQ(sound ? sound->samples.size() : 0U, c.samples) << c.name;
  }
  EXPECT_FALSE(ParseWave(Bytes{'R', 'I', 'F', 'X', 0, 0, 0, 0, 'W', 'A', 'V', 'E'}));
}

}  // namespace
}  // namespace sorvane
