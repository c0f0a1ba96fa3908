// The sound folder's check: a folder named "sound" is all it takes; anything else in its place,
// or nothing, gives the one notice that names where it was looked for.
#include "platform/common/sound_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace sorvane {
namespace {

namespace fs = std::filesystem;

// Each test works in its own folder under the system's temp directory, named after the running
// test, so two tests of this fixture do not share files.
class SoundFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("sorvane-sound-folder-" +
            std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // A run that was killed skips TearDown and leaves its folder behind. remove_all clears that,
    // and it is no error when there is nothing to remove.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  fs::path dir_;
};

struct Case {
  const char* name;
  std::function<void(const fs::path&)> make;  // what is put in the resource folder
  // False demands an empty string, not merely a different notice.
  bool noticed;
};

TEST_F(SoundFolderTest, OnlyAFolderNamedSoundKeepsItQuiet) {
  const Case cases[] = {
      {"an empty sound folder", [](const fs::path& d) { fs::create_directory(d / "sound"); },
       false},
      {"a sound folder with a wave",
       [](const fs::path& d) {
         fs::create_directory(d / "sound");
         std::ofstream(d / "sound" / "sorvane.wav") << "RIFF";
       },
       false},
      {"nothing", [](const fs::path&) {}, true},
      {"a file named sound", [](const fs::path& d) { std::ofstream(d / "sound") << "x"; }, true},
      {"a folder named Sounds", [](const fs::path& d) { fs::create_directory(d / "Sounds"); },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share dir_. Without this the sound folder of the first case would still stand when
    // "nothing" expects a notice.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    c.make(dir_);
    const std::string notice = MissingSoundsNotice(dir_);
    if (c.noticed) {
      EXPECT_NE(notice.find("sounds were not found"), std::string::npos) << notice;
      // In C++20 u8string holds char8_t, which find on a std::string does not take, so the bytes
      // are copied over unchanged.
      const std::u8string folder = (dir_ / "sound").u8string();
      EXPECT_NE(notice.find(std::string(folder.begin(), folder.end())), std::string::npos)
          << notice;
    } else {
      EXPECT_EQ(notice, "");
    }
  }
}

TEST_F(SoundFolderTest, ANonAsciiFolderIsNamedInUtf8) {
  // The u8 literal is read as UTF-8 whatever the platform's narrow encoding is.
  const fs::path program = dir_ / fs::path(u8"氷の洞窟");
  fs::create_directory(program);
  EXPECT_NE(MissingSoundsNotice(program).find("氷の洞窟"), std::string::npos);
}

}  // namespace
}  // namespace sorvane
