// dconf's database as dconf itself wrote it (tests/dconf/), and the same bytes cut short,
// damaged or from a big-endian writer: the reader answers from what is there, or not at all.
#include "platform/common/dconf_database.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tests/harness/file_bytes.h"

namespace sorvane {
namespace {

constexpr std::string_view kAnimations = "/org/gnome/desktop/interface/enable-animations";

std::string Fixture(const char* name) {
  return testing::ReadBytes(std::filesystem::path(SORVANE_DCONF_DIR) / name);
}

TEST(DconfDatabase, TheKeysDconfWrote) {
  struct Case {
    const char* file;
    std::string_view key;
    std::optional<bool> value;
  };
  const std::vector<Case> cases = {
      {"animations_off", kAnimations, false},
      {"animations_on", kAnimations, true},  // written off, then on: the last write holds
      {"animations_unset", kAnimations, std::nullopt},
      {"animations_off", "/org/gnome/desktop/a11y/always-show-universal-access-status", true},
      {"animations_unset", "/org/gnome/desktop/interface/clock-show-seconds", true},
      {"animations_off", "/org/gnome/desktop/interface/gtk-theme", std::nullopt},  // a string
      {"animations_off", "/org/gnome/desktop/interface/", std::nullopt},           // a folder
      {"animations_off", "enable-animations", std::nullopt},  // the last part alone
      {"animations_off", "/org/gnome/desktop/interface/enable-animations/", std::nullopt},
      {"animations_off", "/org/gnome/desktop/wm/enable-animations", std::nullopt},
      {"animations_off", "", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DconfBoolean(Fixture(c.file), c.key), c.value) << c.file << " " << c.key;
  }
}

TEST(DconfDatabase, EveryCutOfTheFileAnswersAsTheWholeOrNotAtAll) {
  const std::string whole = Fixture("animations_off");
  for (size_t size = 0; size < whole.size(); ++size) {
    // A copy of its own, so a read past the cut is a read past the bytes (the sanitizers).
    const std::string cut = whole.substr(0, size);
    EXPECT_NE(DconfBoolean(cut, kAnimations), std::optional<bool>(true)) << size;
  }
  EXPECT_EQ(DconfBoolean(whole.substr(0, 24), kAnimations), std::nullopt) << "the header alone";
}

TEST(DconfDatabase, DamagedBytesAnswerNothingOrTheTruth) {
  const std::string whole = Fixture("animations_off");
  for (size_t at = 0; at < whole.size(); ++at) {
    for (const char damage : {'\xFF', '\x00', '\x7F'}) {
      std::string damaged = whole;
      if (damaged[at] == damage) {
        continue;
      }
      damaged[at] = damage;
      const std::optional<bool> value = DconfBoolean(damaged, kAnimations);
      // Only the value's own byte set to 0 keeps false; nothing makes it true.
      EXPECT_NE(value, std::optional<bool>(true)) << at << " " << int{damage};
    }
  }
}

TEST(DconfDatabase, ABigEndianWritersFileReadsAlikeAndAnotherSignatureNot) {
  std::string swapped = Fixture("animations_off");
  swapped.replace(0, 8, "raVGtnai");
  EXPECT_EQ(DconfBoolean(swapped, kAnimations), false);
  std::string other = Fixture("animations_off");
  other.replace(0, 8, "GVariang");
  EXPECT_EQ(DconfBoolean(other, kAnimations), std::nullopt);
  std::string later = Fixture("animations_off");
  later[8] = 1;  // version 1
  EXPECT_EQ(DconfBoolean(later, kAnimations), std::nullopt);
}

}  // namespace
}  // namespace sorvane
