// Where the Windows program keeps its score: beside itself when it may write there (an unpacked
// zip), else in the user's application data; and the write probe leaves nothing behind.
#include "platform/win32/win32_directories.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "tests/harness/headless_platform.h"

namespace sorvane {
namespace {

namespace fs = std::filesystem;

// Each case fixes what the write probe and the application data lookup answer, so the choice is
// tested without changing real folder permissions. With a refused probe and a usable appData, data
// becomes appData / "Sorvane" and otherData the program's folder; without a usable appData, data
// falls back to the program's folder and otherData is empty.
TEST(Win32Directories, TheScoreStaysBesideAWritableProgramElseGoesToAppData) {
  testing::HeadlessPlatform scratch;
  const fs::path program = scratch.Folder() / "Sorvane 1.05";
  const fs::path appData = scratch.Folder() / "AppData";
  const fs::path notAFolder = scratch.Folder() / "AppData.txt";
  fs::create_directories(program);
  fs::create_directories(appData);
  // A plain file at this path means no "Sorvane" folder can be created below it, which is what the
  // last case needs.
  std::ofstream(notAFolder) << "a file where a folder should be";
  struct Case {
    const char* name;
    bool writable;
    std::optional<fs::path> appData;
    fs::path data;
    std::optional<fs::path> otherData;  // where a best of an earlier run may be
  };
  const std::vector<Case> cases = {
      {"an unpacked zip", true, appData, program, appData / "Sorvane"},
      {"a read-only folder", false, appData, appData / "Sorvane", program},
      {"no application data either", false, std::nullopt, program, std::nullopt},
      {"application data that is a file", false, notAFolder, program, std::nullopt},
  };
  for (const Case& c : cases) {
    const Win32Directories dirs = ChooseWin32Directories(
        program, [&](const fs::path&) { return c.writable; }, [&] { return c.appData; });
    EXPECT_EQ(dirs.resources, program) << c.name;
    EXPECT_EQ(dirs.data, c.data) << c.name;
    EXPECT_EQ(dirs.otherData, c.otherData) << c.name;
  }
  // The test creates only appData itself, so this holds only if the choice created the subfolder.
  EXPECT_TRUE(fs::is_directory(appData / "Sorvane"));
}

TEST(Win32Directories, TheWriteProbeTellsAndLeavesNothing) {
  testing::HeadlessPlatform scratch;
  // The Japanese name makes the probe handle a path outside ASCII.
  const fs::path folder = scratch.Folder() / u8"氷の洞窟";
  fs::create_directories(folder);
  EXPECT_TRUE(FolderWritable(folder));
  EXPECT_TRUE(fs::is_empty(folder));
  EXPECT_FALSE(FolderWritable(folder / "no such folder"));
}

TEST(Win32Directories, TheProgramsFolderHoldsTheRunningProgram) {
  const fs::path dir = ExecutableDir();
  EXPECT_TRUE(fs::is_directory(dir)) << dir;
  // This is the test executable's own file name, so renaming the build target breaks the check.
  EXPECT_TRUE(fs::exists(dir / "win32_directories_test.exe")) << dir;
}

}  // namespace
}  // namespace sorvane
