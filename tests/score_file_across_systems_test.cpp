// The score file is the same on every system: the file a Linux build saved (tests/golden) is
// byte for byte what a save writes on this system, and this system reads it back as the best.
// Both builds run this suite, so a file carried either way between them reads the same.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "game/high_score.h"
#include "tests/harness/file_bytes.h"
#include "tests/harness/headless_platform.h"

namespace sorvane {
namespace {

namespace fs = std::filesystem;
using testing::HeadlessGame;
using testing::ReadBytes;
using testing::ScriptedRandomSource;
using testing::WriteBytes;

const fs::path kGoldenFile = fs::path(SORVANE_GOLDEN_DIR) / "sorvane.ini";

TEST(ScoreFileAcrossSystems, ASaveWritesTheBytesTheLinuxBuildWrote) {
  const std::string golden = ReadBytes(kGoldenFile);
  ASSERT_FALSE(golden.empty()) << kGoldenFile;
  // The noise numbers the golden file holds: 550 and 325.
  ScriptedRandomSource random({0.5F, 0.25F});
  HeadlessGame h(random);
  SaveHighScore(h.game, "4321");
  EXPECT_EQ(ReadBytes(h.platform.dataDir / "sorvane.ini"), golden);
  EXPECT_TRUE(h.platform.MessageBoxes().empty());
}

TEST(ScoreFileAcrossSystems, TheLinuxBuildsFileReadsAsItsBest) {
  HeadlessGame h;
  WriteBytes(h.platform.dataDir / "sorvane.ini", ReadBytes(kGoldenFile));
  EXPECT_EQ(LoadHighScore(h.game), 4321);
  EXPECT_TRUE(h.platform.MessageBoxes().empty());
}

}  // namespace
}  // namespace sorvane
