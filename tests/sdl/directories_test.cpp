// Where sounds and the high score live: beside the program, or, installed, in the layout's data
// folder under the prefix and in the user's data folder.
#include "platform/linux/directories.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/harness/file_bytes.h"
#include "tests/harness/headless_platform.h"

namespace sorvane {
namespace {

namespace fs = std::filesystem;

// The two layouts an installation takes: the generic one and Debian's for games.
const InstallLayout kGeneric{"bin", "share/sorvane"};
const InstallLayout kDebian{"games", "share/games/sorvane"};

class DirectoryChoice : public ::testing::Test {
 protected:
  fs::path Root() const { return scratch.Folder(); }
  void MakeDir(const fs::path& p) const { fs::create_directories(Root() / p); }

  // The user data folder, counting how often it is asked for.
  std::optional<fs::path> UserData() {
    ++userDataAsked;
    return Root() / "home" / ".local" / "share" / "sorvane/";
  }

  Directories Choose(const fs::path& programDir, const InstallLayout& layout = kGeneric) {
    return ChooseDirectories(programDir, layout, [this] { return UserData(); });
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

struct InstalledCase {
  const char* name = "";
  InstallLayout layout;
  const char* programDir = "";  // relative to the scratch root, as SDL reports it
  const char* soundDir = "";    // the folder made to hold the sounds
  const char* resources = "";   // expected; empty: not an installation, all beside the program
};

// Each row lays out one tree and names the folder the sounds must be taken from.
TEST_F(DirectoryChoice, InstalledTreesAreFoundByTheLayoutTheProgramWasBuiltFor) {
  const InstallLayout nested{"lib/sorvane/bin", "lib/sorvane/data"};
  const InstallLayout slashes{"games/", "share/games/sorvane/"};
  const InstalledCase table[] = {
      {"generic", kGeneric, "usr/bin/", "usr/share/sorvane/sound", "usr/share/sorvane"},
      {"debian", kDebian, "usr/games", "usr/share/games/sorvane/sound", "usr/share/games/sorvane"},
      {"debian, moved", kDebian, "opt/x/games", "opt/x/share/games/sorvane/sound",
       "opt/x/share/games/sorvane"},
      {"nested programs folder", nested, "p/lib/sorvane/bin", "p/lib/sorvane/data/sound",
       "p/lib/sorvane/data"},
      {"layout with trailing slashes", slashes, "usr/games", "usr/share/games/sorvane/sound",
       "usr/share/games/sorvane"},
      // The program sits in a folder of the other layout's name: not installed.
      {"debian build in bin", kDebian, "usr/bin", "usr/share/games/sorvane/sound", ""},
      {"generic build in games", kGeneric, "usr/games", "usr/share/sorvane/sound", ""},
      // The right programs folder, but the sounds are where the other layout keeps them.
      {"debian without its data", kDebian, "usr/games", "usr/share/sorvane/sound", ""},
      {"nested, only its last folder", nested, "p/bin", "p/lib/sorvane/data/sound", ""},
  };
  for (const InstalledCase& row : table) {
    SCOPED_TRACE(row.name);
    fs::remove_all(Root() / "usr");
    fs::remove_all(Root() / "opt");
    fs::remove_all(Root() / "p");
    MakeDir(row.programDir);
    MakeDir(row.soundDir);
    const int askedBefore = userDataAsked;
    const Directories d = Choose(Root() / row.programDir, row.layout);
    const fs::path program = (Root() / row.programDir).lexically_normal();
    const fs::path programFolder = program.filename().empty() ? program.parent_path() : program;
    if (std::string(row.resources).empty()) {
      EXPECT_EQ(d.resources, programFolder);
      EXPECT_EQ(d.data, programFolder);
      EXPECT_EQ(userDataAsked, askedBefore);
    } else {
      EXPECT_EQ(d.resources, Root() / row.resources);
      EXPECT_EQ(d.data, Root() / "home/.local/share/sorvane");
      EXPECT_EQ(userDataAsked, askedBefore + 1);
    }
  }
}

// The programs folder of an installation is never written, even when it could be.
TEST_F(DirectoryChoice, InstalledWithoutAUserDataFolderHasNoDataFolder) {
  MakeDir("opt/games");
  MakeDir("opt/share/games/sorvane/sound");
  const Directories d =
      ChooseDirectories(Root() / "opt/games", kDebian, [] { return std::nullopt; });
  EXPECT_EQ(d.resources, Root() / "opt/share/games/sorvane");
  EXPECT_EQ(d.data, std::nullopt);
}

struct UserDataCase {
  const char* name = "";
  std::optional<std::string> xdg;   // XDG_DATA_HOME; a leading '@' stands for the scratch root
  std::optional<std::string> home;  // HOME, likewise
  bool passwordHome = true;         // the password database gives @/pw, a folder
  const char* expected = "";        // under the scratch root; empty: no usable folder
};

// XDG_DATA_HOME and HOME as a careless environment leaves them; @/file is a regular file, @/home
// and @/pw folders, @/blocked a home whose .local/share/sorvane is a regular file.
TEST_F(DirectoryChoice, TheUserDataFolderFollowsTheXdgRulesAndFallsBackToThePasswordHome) {
  const UserDataCase table[] = {
      {"XDG_DATA_HOME set", "@/xdg", "@/home", true, "xdg/sorvane"},
      {"XDG_DATA_HOME unset", std::nullopt, "@/home", true, "home/.local/share/sorvane"},
      {"XDG_DATA_HOME empty", "", "@/home", true, "home/.local/share/sorvane"},
      {"XDG_DATA_HOME relative", "rel-xdg", "@/home", true, "home/.local/share/sorvane"},
      {"XDG_DATA_HOME a regular file", "@/file", "@/home", true, "home/.local/share/sorvane"},
      {"HOME unset", std::nullopt, std::nullopt, true, "pw/.local/share/sorvane"},
      {"HOME empty", std::nullopt, "", true, "pw/.local/share/sorvane"},
      {"HOME relative", std::nullopt, "rel-home", true, "pw/.local/share/sorvane"},
      {"HOME a regular file", std::nullopt, "@/file", true, "pw/.local/share/sorvane"},
      {"HOME missing", std::nullopt, "@/no such home", true, "pw/.local/share/sorvane"},
      {"HOME's data folder taken by a file", std::nullopt, "@/blocked", true,
       "pw/.local/share/sorvane"},
      {"everything unusable", "", "@/file", false, ""},
      {"nothing set and no password entry", std::nullopt, std::nullopt, false, ""},
  };
  for (const UserDataCase& row : table) {
    SCOPED_TRACE(row.name);
    fs::remove_all(Root() / "xdg");
    fs::remove_all(Root() / "home");
    fs::remove_all(Root() / "pw");
    fs::remove_all(Root() / "blocked");
    MakeDir("home");
    MakeDir("pw");
    MakeDir("blocked/.local/share");
    testing::WriteBytes(Root() / "blocked/.local/share/sorvane", "in the way");
    testing::WriteBytes(Root() / "file", "not a folder");
    const auto expand = [this](const std::optional<std::string>& value) {
      if (value && !value->empty() && value->front() == '@') {
        return std::optional<std::string>(Root().string() + value->substr(1));
      }
      return value;
    };
    const std::optional<std::string> xdg = expand(row.xdg);
    const std::optional<std::string> home = expand(row.home);
    const EnvironmentLookup env = [&](const char* name) -> const char* {
      const std::string asked(name);
      const std::optional<std::string>* value = asked == "HOME"            ? &home
                                                : asked == "XDG_DATA_HOME" ? &xdg
                                                                           : nullptr;
      return value != nullptr && value->has_value() ? (*value)->c_str() : nullptr;
    };
    const bool password = row.passwordHome;
    const std::optional<fs::path> dir = UserDataDirFrom(env, [&]() -> std::optional<fs::path> {
      if (!password) {
        return std::nullopt;
      }
      return Root() / "pw";
    });
    if (std::string(row.expected).empty()) {
      EXPECT_EQ(dir, std::nullopt);
    } else {
      EXPECT_EQ(dir, Root() / row.expected);
      EXPECT_TRUE(fs::is_directory(Root() / row.expected));
    }
    // A relative value is never taken as a folder under wherever the program was started.
    EXPECT_FALSE(fs::exists("rel-xdg"));
    EXPECT_FALSE(fs::exists("rel-home"));
  }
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
  EXPECT_EQ(*user, xdg / "sorvane");
  EXPECT_TRUE(fs::is_directory(xdg / "sorvane"));
}

}  // namespace
}  // namespace sorvane

namespace sorvane {
namespace {

TEST(SettingsFile, TheXdgConfigFolderOrAHomesDotConfigAndNoneWithoutEither) {
  const testing::HeadlessPlatform scratch;
  const std::string home = (scratch.Folder() / "home").string();
  const std::string passwd = (scratch.Folder() / "passwd-home").string();
  std::filesystem::create_directories(home);
  std::filesystem::create_directories(passwd);
  const std::string notAFolder = (scratch.Folder() / "file").string();
  testing::WriteBytes(notAFolder, "x");
  struct Case {
    const char* xdgConfigHome;
    const char* home;
    bool passwordHome;
    std::optional<std::filesystem::path> file;
  };
  const std::vector<Case> cases = {
      {"/cfg", home.c_str(), true, "/cfg/sorvane/settings.ini"},
      {nullptr, home.c_str(), true, home + "/.config/sorvane/settings.ini"},
      {"", home.c_str(), true, home + "/.config/sorvane/settings.ini"},     // empty counts as unset
      {"cfg", home.c_str(), true, home + "/.config/sorvane/settings.ini"},  // so does relative
      {nullptr, "", true, passwd + "/.config/sorvane/settings.ini"},
      {nullptr, "home", true, passwd + "/.config/sorvane/settings.ini"},
      {nullptr, notAFolder.c_str(), true, passwd + "/.config/sorvane/settings.ini"},
      {nullptr, nullptr, false, std::nullopt},
      {"/cfg", nullptr, false, "/cfg/sorvane/settings.ini"},
  };
  for (const Case& c : cases) {
    const auto env = [&c](const char* name) -> const char* {
      const std::string_view n(name);
      return n == "XDG_CONFIG_HOME" ? c.xdgConfigHome : n == "HOME" ? c.home : nullptr;
    };
    const auto passwordHome = [&]() -> std::optional<std::filesystem::path> {
      return c.passwordHome ? std::optional<std::filesystem::path>(passwd) : std::nullopt;
    };
    EXPECT_EQ(SettingsFileFrom(env, passwordHome), c.file)
        << (c.xdgConfigHome ? c.xdgConfigHome : "(unset)") << " " << (c.home ? c.home : "(unset)");
  }
}

}  // namespace
}  // namespace sorvane
