// Where the program finds its sounds and keeps its high score: beside itself, or, installed,
// under <prefix>/share/sorvane and the user's data folder.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>

namespace sorvane {

struct Directories {
  std::filesystem::path resources;  // holds the "sound" folder
  std::filesystem::path data;       // holds the high-score file
};

// programDir is the executable's own folder. It counts as installed when it is <prefix>/bin and
// <prefix>/share/sorvane/sound exists; only then is userDataDir asked, because bin is not
// writable there. Without a user data folder the program's folder is kept.
Directories ChooseDirectories(
    const std::filesystem::path& programDir,
    const std::function<std::optional<std::filesystem::path>()>& userDataDir);

// The executable's folder as SDL reports it; the working directory if SDL cannot tell.
std::filesystem::path ProgramDir();
// $XDG_DATA_HOME/sorvane/ (by default ~/.local/share/sorvane/), created if missing.
std::optional<std::filesystem::path> UserDataDir();

// Both of the above, for the running program.
Directories ProgramDirectories();

}  // namespace sorvane
