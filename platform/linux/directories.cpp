// Directory choice for the build tree, an unpacked folder and an installed prefix.
#include "platform/linux/directories.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

namespace sorvane {
namespace {

// A normalised "/usr/bin/" ends in an empty file name, which would spoil the comparison by folder
// name in PrefixOf; its parent path is "/usr/bin". The root is its own parent and stays "/", and
// an empty path stays empty.
std::filesystem::path WithoutTrailingSeparator(const std::filesystem::path& dir) {
  std::filesystem::path normal = dir.lexically_normal();
  if (normal.filename().empty() && normal.has_parent_path()) {
    normal = normal.parent_path();
  }
  return normal;
}

// The prefix that dir is <prefix>/<programs> of; none when dir does not end in those folders.
std::optional<std::filesystem::path> PrefixOf(const std::filesystem::path& dir,
                                              const std::filesystem::path& programs) {
  const std::filesystem::path tail = WithoutTrailingSeparator(programs);
  // With an empty tail the loop below would not run, and dir would pass as its own prefix.
  if (tail.empty() || tail.is_absolute()) {
    return std::nullopt;
  }
  std::filesystem::path prefix = dir;
  // Compares the folders from the last to the first, taking one off the path after each match.
  // With programs "bin", "/usr/bin" gives "/usr"; "/usr/lib" fails at once. A path that runs out
  // of folders before the tail does is no match either.
  for (auto part = std::distance(tail.begin(), tail.end()); part > 0; --part) {
    auto expected = tail.begin();
    std::advance(expected, part - 1);
    if (!prefix.has_relative_path() || prefix.filename() != *expected) {
      return std::nullopt;
    }
    prefix = prefix.parent_path();
  }
  return prefix;
}

// An absolute path from the variable; none when it is unset, empty or relative (the XDG rules
// count a relative value as unset).
std::optional<std::filesystem::path> AbsoluteFrom(const EnvironmentLookup& getEnv,
                                                  const char* name) {
  const char* value = getEnv(name);
  if (value == nullptr || value[0] == '\0' || value[0] != '/') {
    return std::nullopt;
  }
  return std::filesystem::path(value);
}

// The error code overload keeps a missing or unreachable path from throwing: it simply counts as
// no folder.
bool IsFolder(const std::filesystem::path& dir) {
  std::error_code ec;
  return std::filesystem::is_directory(dir, ec);
}

// dir, made if missing, when this user can put files into it.
bool UsableDataFolder(const std::filesystem::path& dir) {
  std::error_code ec;
  // The result is not used, because it is also false for a folder that was there before. The line
  // below decides: making files in a folder takes both write and search permission.
  std::filesystem::create_directories(dir, ec);
  return IsFolder(dir) && ::access(dir.c_str(), W_OK | X_OK) == 0;
}

std::optional<std::filesystem::path> PasswordHome() {
  // The entry's strings live in this buffer, so the home is copied into a path before returning. A
  // record too big for it makes the call fail and gives none; a user without an entry gives
  // success with found left null.
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) != 0 ||
      found == nullptr || found->pw_dir == nullptr || found->pw_dir[0] != '/') {
    return std::nullopt;
  }
  return std::filesystem::path(found->pw_dir);
}

const char* GetEnv(const char* name) { return std::getenv(name); }  // NOLINT(concurrency-mt-unsafe)

}  // namespace

std::optional<std::filesystem::path> SettingsFileFrom(
    const EnvironmentLookup& getEnv,
    const std::function<std::optional<std::filesystem::path>()>& passwordHome) {
  if (std::optional<std::filesystem::path> xdg = AbsoluteFrom(getEnv, "XDG_CONFIG_HOME")) {
    return *xdg / "sorvane" / "settings.ini";
  }
  // Both homes are worked out before the loop starts, so passwordHome is called even when HOME
  // turns out to be good.
  for (const std::optional<std::filesystem::path>& home :
       {AbsoluteFrom(getEnv, "HOME"), passwordHome()}) {
    if (home && IsFolder(*home)) {
      return *home / ".config" / "sorvane" / "settings.ini";
    }
  }
  return std::nullopt;
}

std::optional<std::filesystem::path> SettingsFile() {
  return SettingsFileFrom(GetEnv, PasswordHome);
}

InstallLayout BuiltInstallLayout() {
  return {SORVANE_INSTALL_PROGRAMS_DIR, SORVANE_INSTALL_DATA_DIR};
}

Directories ChooseDirectories(
    const std::filesystem::path& programDir, const InstallLayout& layout,
    const std::function<std::optional<std::filesystem::path>()>& userDataDir) {
  const std::filesystem::path dir = WithoutTrailingSeparator(programDir);
  // Both folders start as the program's own, and each early return below leaves them so: that is
  // the answer for a copy that is not installed.
  Directories dirs{dir, dir};
  const std::optional<std::filesystem::path> prefix = PrefixOf(dir, layout.programs);
  if (!prefix || layout.data.empty() || layout.data.is_absolute()) {
    return dirs;
  }
  const std::filesystem::path shared = WithoutTrailingSeparator(*prefix / layout.data);
  std::error_code ec;
  // The place alone is not enough: a copy unpacked into some folder named "bin" has no shared
  // sound folder and still runs from beside itself. For "/usr/bin" and "share/sorvane" the folder
  // tested is "/usr/share/sorvane/sound".
  if (!std::filesystem::is_directory(shared / "sound", ec)) {
    return dirs;
  }
  dirs.resources = shared;
  // Cleared before asking, so that without a user folder the score has no place at all instead of
  // the programs folder.
  dirs.data.reset();
  if (std::optional<std::filesystem::path> user = userDataDir()) {
    dirs.data = WithoutTrailingSeparator(*user);
  }
  return dirs;
}

std::filesystem::path ProgramDir() {
  std::error_code ec;
  // The link names the executable itself, so a start through a symbolic link elsewhere still finds
  // the folder of the real program.
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec && program.has_parent_path()) {
    return program.parent_path();
  }
  return std::filesystem::current_path(ec);
}

std::optional<std::filesystem::path> UserDataDirFrom(
    const EnvironmentLookup& getEnv,
    const std::function<std::optional<std::filesystem::path>()>& passwordHome) {
  std::vector<std::filesystem::path> bases;
  if (std::optional<std::filesystem::path> xdg = AbsoluteFrom(getEnv, "XDG_DATA_HOME")) {
    // Taken without an IsFolder test, unlike the homes below: UsableDataFolder creates the missing
    // folders of this base.
    bases.push_back(*xdg);
  }
  // A home that is no folder (or a bad HOME) gives way to the password database's.
  for (const std::optional<std::filesystem::path>& home :
       {AbsoluteFrom(getEnv, "HOME"), passwordHome()}) {
    if (home && IsFolder(*home)) {
      bases.push_back(*home / ".local" / "share");
    }
  }
  for (const std::filesystem::path& base : bases) {
    const std::filesystem::path dir = WithoutTrailingSeparator(base / "sorvane");
    if (UsableDataFolder(dir)) {
      return dir;
    }
  }
  return std::nullopt;
}

std::optional<std::filesystem::path> UserDataDir() { return UserDataDirFrom(GetEnv, PasswordHome); }

Directories ProgramDirectories() {
  // UserDataDir is handed over uncalled because it creates folders, which must happen only for an
  // installed program.
  return ChooseDirectories(ProgramDir(), BuiltInstallLayout(), UserDataDir);
}

}  // namespace sorvane
