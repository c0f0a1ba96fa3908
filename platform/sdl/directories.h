// Where the program finds its sounds and keeps its high score: beside itself, or, installed,
// in the build's data folder under the prefix and the user's data folder.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>

namespace sorvane {

struct Directories {
  std::filesystem::path resources;  // holds the "sound" folder
  std::filesystem::path data;       // holds the high-score file
};

// Where an installation puts the program and its data, both relative to the prefix, so that an
// installed tree still works after it moves: "bin" and "share/sorvane" by default, "games" and
// "share/games/sorvane" in Debian's layout.
struct InstallLayout {
  std::filesystem::path programs;  // holds the executable
  std::filesystem::path data;      // holds the "sound" folder
};

// The layout this program was built for.
InstallLayout BuiltInstallLayout();

// programDir is the executable's own folder. It counts as installed when it is
// <prefix>/<layout.programs> and <prefix>/<layout.data>/sound exists; only then is userDataDir
// asked, because the programs folder is not writable there. Without a user data folder the
// program's folder is kept.
Directories ChooseDirectories(
    const std::filesystem::path& programDir, const InstallLayout& layout,
    const std::function<std::optional<std::filesystem::path>()>& userDataDir);

// The executable's folder as SDL reports it; the working directory if SDL cannot tell.
std::filesystem::path ProgramDir();
// $XDG_DATA_HOME/sorvane/ (by default ~/.local/share/sorvane/), created if missing.
std::optional<std::filesystem::path> UserDataDir();

// Both of the above, for the running program.
Directories ProgramDirectories();

}  // namespace sorvane
