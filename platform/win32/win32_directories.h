// Where the Windows program finds its sounds and keeps its high score: the sounds beside the
// program; the score beside it too when that folder is writable (an unpacked zip), else in the
// user's roaming application data, %APPDATA%\Sorvane.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>

namespace sorvane {

struct Win32Directories {
  std::filesystem::path resources;  // holds the "sound" folder
  std::filesystem::path data;       // holds the high-score file
  // The other place a best may have been kept in an earlier run (appData/Sorvane beside a
  // writable program, the program's folder beside appData): the higher best of the two is kept.
  std::optional<std::filesystem::path> otherData;
};

// The choice itself: programDir when writable says so, else appData/Sorvane (made if missing);
// the program's folder when neither works, so that the save reports its failure.
Win32Directories ChooseWin32Directories(
    const std::filesystem::path& programDir,
    const std::function<bool(const std::filesystem::path&)>& writable,
    const std::function<std::optional<std::filesystem::path>()>& appData);

// The executable's folder (GetModuleFileNameW, long paths included).
std::filesystem::path ExecutableDir();
// Whether a file can be created in folder: tried with a file of our own that is removed again.
bool FolderWritable(const std::filesystem::path& folder);
// The roaming application data folder of the user.
std::optional<std::filesystem::path> RoamingAppData();

// All of the above, for the running program.
Win32Directories ProgramDirectories();

}  // namespace sorvane
