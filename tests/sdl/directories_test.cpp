// Where sounds and the high score live: beside the program, or, installed, under the prefix and
// in the user's data folder.
#include "platform/sdl/directories.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "tests/harness/headless_platform.h"

namespace sorvane {
namespace {

namespace fs = std::filesystem;

class DirectoryChoice : public ::testing::Test {
 protected:
  fs::path Root() const { return scratch.Folder(); }
  void MakeDir(const fs::path& p) const { fs::create_directories(Root() / p); }

  // The user data folder, counting how often it is asked for.
  std::optional<fs::path> UserData() {
    ++userDataAsked;
    return Root() / "home" / ".local" / "share" / "sorvane/";
  }

  Directories Choose(const fs::path& programDir) {
    return ChooseDirectories(programDir, [this] { return UserData(); });
  }

  testing::HeadlessPlatform scratch;  // only for its scratch folder
  int userDataAsked = 0;
};

TEST_F(DirectoryChoice, BuildTreeAndUnpackedFolderKeepEverythingBesideTheProgram) {
  MakeDir("build/sound");
  const Directories build = Choose(Root() / "build/");
  EXPECT_EQ(build.resources, Root() / "build");
  EXPECT_EQ(build.data, Root() / "build");

  // A folder called bin is not an installation without the shared sounds beside it.
  MakeDir("unpacked/bin/sound");
  const Directories unpacked = Choose(Root() / "unpacked/bin/");
  EXPECT_EQ(unpacked.resources, Root() / "unpacked/bin");
  EXPECT_EQ(unpacked.data, Root() / "unpacked/bin");
  EXPECT_EQ(userDataAsked, 0);
}

TEST_F(DirectoryChoice, InstalledPrefixUsesShareAndTheUserDataFolder) {
  MakeDir("usr/bin");
  MakeDir("usr/share/sorvane/sound");
  const Directories installed = Choose(Root() / "usr/bin/");
  EXPECT_EQ(installed.resources, Root() / "usr/share/sorvane");
  EXPECT_EQ(installed.data, Root() / "home/.local/share/sorvane");
  EXPECT_EQ(userDataAsked, 1);
}

TEST_F(DirectoryChoice, InstalledWithoutAUserDataFolderKeepsTheProgramFolderForData) {
  MakeDir("opt/bin");
  MakeDir("opt/share/sorvane/sound");
  const Directories d = ChooseDirectories(Root() / "opt/bin", [] { return std::nullopt; });
  EXPECT_EQ(d.resources, Root() / "opt/share/sorvane");
  EXPECT_EQ(d.data, Root() / "opt/bin");
}

TEST_F(DirectoryChoice, UserDataFolderIsTheXdgDataHomeWithNoOrganisationLevel) {
  const fs::path xdg = Root() / "xdg";
  const char* old = std::getenv("XDG_DATA_HOME");  // NOLINT(concurrency-mt-unsafe)
  const std::optional<std::string> saved =
      old != nullptr ? std::optional<std::string>(old) : std::nullopt;
  setenv("XDG_DATA_HOME", xdg.c_str(), 1);  // NOLINT(concurrency-mt-unsafe)
  const std::optional<fs::path> user = UserDataDir();
  if (saved) {
    setenv("XDG_DATA_HOME", saved->c_str(), 1);  // NOLINT(concurrency-mt-unsafe)
  } else {
    unsetenv("XDG_DATA_HOME");  // NOLINT(concurrency-mt-unsafe)
  }
  ASSERT_TRUE(user.has_value());
  EXPECT_EQ(fs::path(*user).lexically_normal(), (xdg / "sorvane/").lexically_normal());
  EXPECT_TRUE(fs::is_directory(xdg / "sorvane"));
}

}  // namespace
}  // namespace sorvane
