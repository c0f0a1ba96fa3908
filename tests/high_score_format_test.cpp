// The score file's bytes at their edges: the noise numbers the format can hold and the save
// draws, the longest score line, and a score line cut off by the read limit.
#include "toolkit/high_score_format.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "game/high_score.h"
#include "tests/harness/file_bytes.h"
#include "tests/harness/headless_platform.h"

namespace sorvane {
namespace {

using testing::HeadlessGame;
using testing::ScriptedRandomSource;

// The header line as the encoder writes it, so that these cases hold whatever its bytes are.
std::string Header() {
  const std::string file = EncodeHighScore("0", 100, 100);
  return file.substr(0, file.find("\r\n"));
}

// The code a digit has in a saved score line.
std::string Code(char digit) {
  const std::string file = EncodeHighScore(std::string(1, digit), 100, 100);
  return file.substr(Header().size() + 2 + 3, 2);
}

// The reader takes the first three and the last three characters of the score line as noise:
// numbers from 100 to 999 read back as the score, while a first number of two or four digits or
// a last one of two shifts the pairs, and the score is misread or refused.
TEST(HighScoreFormat, NoiseNumbersOf100To999KeepTheScore) {
  struct Case {
    int16_t noise1, noise2;
    bool keepsTheScore;
  };
  for (const Case c :
       {Case{100, 100, true}, Case{100, 999, true}, Case{999, 100, true}, Case{999, 999, true},
        Case{99, 100, false}, Case{1000, 100, false}, Case{100, 99, false}}) {
    for (const std::string score : {"5", "6000", "32767"}) {
      const std::optional<int16_t> read =
          DecodeHighScore(EncodeHighScore(score, c.noise1, c.noise2), true);
      EXPECT_EQ(read == std::optional<int16_t>(static_cast<int16_t>(std::stoi(score))),
                c.keepsTheScore)
          << score << " between " << c.noise1 << " and " << c.noise2;
    }
  }
}

// The save draws each noise number as IntFloor(R * 900 + 100): at the lowest and the highest R
// the file holds 100 and 999, three digits each, and reads back as its score.
TEST(HighScoreFormat, TheSavesNoiseStaysWithinThreeDigitsAtBothEndsOfR) {
  const float belowOne = 1.0F - 1.0F / 16777216.0F;
  struct Case {
    float r;
    const char* noise;
  };
  for (const Case c : {Case{0.0F, "100"}, Case{belowOne, "999"}}) {
    ScriptedRandomSource random({c.r});
    HeadlessGame h(random);
    SaveHighScore(h.game, "6000");
    const std::string bytes = testing::ReadBytes(h.platform.dataDir / "sorvane.ini");
    const std::string line = bytes.substr(Header().size() + 2, bytes.size() - Header().size() - 4);
    EXPECT_EQ(line, std::string(c.noise) + Code('6') + Code('0') + Code('0') + Code('0') + c.noise)
        << c.r;
    EXPECT_EQ(DecodeHighScore(bytes, true), std::optional<int16_t>(6000)) << c.r;
  }
}

// A score line of 128 characters is the longest read (here 61 zeros between the noise numbers);
// one more character refuses the file. A last line with no line end counts only when the bytes
// are the whole file, not when the read limit cut it off.
TEST(HighScoreFormat, TheLongestScoreLineAndALineCutOffByTheReadLimit) {
  const std::string zeros = [] {
    std::string pairs;
    for (int i = 0; i < 61; ++i) {
      pairs += Code('0');
    }
    return pairs;
  }();
  const std::string head = Header() + "\r\n";
  struct Case {
    const char* what;
    std::string bytes;
    bool wholeFile;
    std::optional<int16_t> expected;
  };
  const std::vector<Case> cases = {
      {"a line of 128", head + "123" + zeros + "456\r\n", true, 0},
      {"a line of 129", head + "123" + zeros + "4567\r\n", true, std::nullopt},
      {"no line end, whole file", head + "123" + Code('8') + "456", true, 8},
      {"no line end, cut off", head + "123" + Code('8') + "456", false, std::nullopt},
      {"line end, then cut off", head + "123" + Code('8') + "456\r\n" + "12", false, 8},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DecodeHighScore(c.bytes, c.wholeFile), c.expected) << c.what;
  }
  EXPECT_EQ(std::string("123" + zeros + "456").size(), 128U);
}

}  // namespace
}  // namespace sorvane
