// The best kept in two places: the higher one is the one the game finds, and nothing the game
// cannot read is replaced.
#include "platform/common/higher_best.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tests/harness/file_bytes.h"
#include "tests/harness/headless_platform.h"
#include "toolkit/high_score_format.h"

namespace sorvane {
namespace {

namespace fs = std::filesystem;

// Puts a best in either, both or neither of two files, runs KeepHigherBest and compares the bytes
// of both files afterwards. The first path is the one that may be rewritten, and the second is
// only read. An unreadable second file counts as no best, while an unreadable first file stays as
// it is even when the second holds 5000.
TEST(HigherBest, TheHigherOfTheTwoPlacesIsKept) {
  const std::string best100 = EncodeHighScore("100", 321, 654);
  const std::string best5000 = EncodeHighScore("5000", 123, 456);
  const std::string notes = "the player's notes\n";
  struct Case {
    const char* name;
    std::optional<std::string> kept;  // none: no file
    std::optional<std::string> other;
    std::optional<std::string> after;  // what kept holds then
  };
  const std::vector<Case> cases = {
      {"a best only elsewhere comes over", std::nullopt, best5000, best5000},
      {"a higher best elsewhere replaces a lower one", best100, best5000, best5000},
      {"a higher best here stays", best5000, best100, best5000},
      {"nothing elsewhere changes nothing", best100, std::nullopt, best100},
      {"nothing in either place stays nothing", std::nullopt, std::nullopt, std::nullopt},
      {"an unreadable file elsewhere is no best", best100, notes, best100},
      {"a file here the game cannot read is left for its message", notes, best5000, notes},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case needs a folder without files from the case before, since an absent file is itself
    // an input.
    const testing::HeadlessPlatform scratch;
    const fs::path kept = scratch.Folder() / "beside" / "sorvane.ini";
    const fs::path other = scratch.Folder() / "appdata" / "sorvane.ini";
    // Both folders exist in every case, so only the files differ.
    fs::create_directories(kept.parent_path());
    fs::create_directories(other.parent_path());
    if (c.kept) {
      testing::WriteBytes(kept, *c.kept);
    }
    if (c.other) {
      testing::WriteBytes(other, *c.other);
    }
    testing::NativeScoreStore store;
    KeepHigherBest(store, kept, other);
    // Catches a file created, even an empty one, where neither place had a best.
    EXPECT_EQ(fs::exists(kept), c.after.has_value());
    if (c.after) {
      EXPECT_EQ(testing::ReadBytes(kept), *c.after);
    }
    if (c.other) {
      // The best is copied, not moved: the source keeps its bytes.
      EXPECT_EQ(testing::ReadBytes(other), *c.other);
    }
  }
}

}  // namespace
}  // namespace sorvane
