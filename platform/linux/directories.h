// Where the program finds its sounds and keeps its high score: beside itself, or, installed,
// in the build's data folder under the prefix and the user's data folder.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>

namespace sorvane {

struct Directories {
  std::filesystem::path resources;  // holds the "sound" folder
  // Holds the high-score file; none for an installed program with no usable user data folder
  // (then the game plays without keeping its best: the programs folder is never written).
  std::optional<std::filesystem::path> data;
};

// Where an installation puts the program and its data, both relative to the prefix, so that an
// installed tree still works after it moves: "bin" and "share/sorvane" by default, "games" and
// "share/games/sorvane" in Debian's layout.
struct InstallLayout {
  std::filesystem::path programs;  // holds the executable
  std::filesystem::path data;      // holds the "sound" folder
};

// Fixed when the program is built (the .deb's layout, or that of a plain install's prefix), so
// that an unpacked or build-folder copy is told from an installed one by its place alone.
InstallLayout BuiltInstallLayout();

// programDir is the executable's own folder. It counts as installed when it is
// <prefix>/<layout.programs> and <prefix>/<layout.data>/sound exists; only then is userDataDir
// asked, because the programs folder is not writable there.
Directories ChooseDirectories(
    const std::filesystem::path& programDir, const InstallLayout& layout,
    const std::function<std::optional<std::filesystem::path>()>& userDataDir);

// The executable's folder, as the kernel names it; the working directory if it cannot tell.
std::filesystem::path ProgramDir();
// The environment variable of that name, or null.
using EnvironmentLookup = std::function<const char*(const char*)>;

// <base>/sorvane, created if missing, for the first base of $XDG_DATA_HOME, $HOME/.local/share
// and <the home folder in the password database>/.local/share where <base>/sorvane is a folder
// this user can write. A variable that is unset, empty or not an absolute path is passed over,
// as is a home that is no folder. None when no base gives a usable folder.
std::optional<std::filesystem::path> UserDataDirFrom(
    const EnvironmentLookup& getEnv,
    const std::function<std::optional<std::filesystem::path>()>& passwordHome);
// The above for the running program and its user.
std::optional<std::filesystem::path> UserDataDir();

// $XDG_CONFIG_HOME/sorvane/settings.ini, else .config/sorvane/settings.ini in the first home
// that is a folder of $HOME and the password database's, by the same rules as above. None when
// neither gives one; the folders are made only when the settings are written.
std::optional<std::filesystem::path> SettingsFileFrom(
    const EnvironmentLookup& getEnv,
    const std::function<std::optional<std::filesystem::path>()>& passwordHome);
// The above for the running program and its user.
std::optional<std::filesystem::path> SettingsFile();

// Both of the above, for the running program.
Directories ProgramDirectories();

}  // namespace sorvane
