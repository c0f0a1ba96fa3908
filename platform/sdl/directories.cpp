// Directory choice for the build tree, an unpacked folder and an installed prefix.
#include "platform/sdl/directories.h"

#include <SDL2/SDL.h>

#include <iterator>
#include <system_error>

namespace sorvane {
namespace {

// Purely lexical, so links are not resolved. "/opt/x/bin/" ends in an empty filename, which the
// parent step drops to give "/opt/x/bin"; "/" stays "/", and an empty path stays empty.
std::filesystem::path WithoutTrailingSeparator(const std::filesystem::path& dir) {
  std::filesystem::path normal = dir.lexically_normal();
  if (normal.filename().empty() && normal.has_parent_path()) {
    normal = normal.parent_path();
  }
  return normal;
}

// Takes ownership of raw: the path copies the text before SDL_free releases it.
std::optional<std::filesystem::path> TakeSdlPath(char* raw) {
  if (raw == nullptr) {
    return std::nullopt;
  }
  std::filesystem::path path(raw);
  SDL_free(raw);
  return path;
}

// The prefix that dir is <prefix>/<programs> of; none when dir does not end in those folders.
std::optional<std::filesystem::path> PrefixOf(const std::filesystem::path& dir,
                                              const std::filesystem::path& programs) {
  const std::filesystem::path tail = WithoutTrailingSeparator(programs);
  if (tail.empty() || tail.is_absolute()) {
    return std::nullopt;
  }
  std::filesystem::path prefix = dir;
  // Matched from the last folder back: for /usr/lib/games and lib/games, "games" then "lib" are
  // stripped, leaving /usr.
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

}  // namespace

InstallLayout BuiltInstallLayout() {
  return {SORVANE_INSTALL_PROGRAMS_DIR, SORVANE_INSTALL_DATA_DIR};
}

// Both directories start as the program's own and move only when the installed layout is really
// found. With programs "bin" and data "share/x", /usr/bin gives /usr/share/x, provided that holds
// a sound folder.
Directories ChooseDirectories(
    const std::filesystem::path& programDir, const InstallLayout& layout,
    const std::function<std::optional<std::filesystem::path>()>& userDataDir) {
  const std::filesystem::path dir = WithoutTrailingSeparator(programDir);
  Directories dirs{dir, dir};
  const std::optional<std::filesystem::path> prefix = PrefixOf(dir, layout.programs);
  // Joining an absolute data path to the prefix would discard the prefix.
  if (!prefix || layout.data.empty() || layout.data.is_absolute()) {
    return dirs;
  }
  const std::filesystem::path shared = WithoutTrailingSeparator(*prefix / layout.data);
  std::error_code ec;
  if (!std::filesystem::is_directory(shared / "sound", ec)) {
    return dirs;
  }
  dirs.resources = shared;
  // Asked only now because SDL_GetPrefPath creates the folder it names; without an answer, data
  // stays beside the program.
  if (std::optional<std::filesystem::path> user = userDataDir()) {
    dirs.data = WithoutTrailingSeparator(*user);
  }
  return dirs;
}

std::filesystem::path ProgramDir() {
  if (std::optional<std::filesystem::path> base = TakeSdlPath(SDL_GetBasePath())) {
    return *base;
  }
  // If this fails too the path is empty, which ChooseDirectories passes through as both
  // directories.
  std::error_code ec;
  return std::filesystem::current_path(ec);
}

std::optional<std::filesystem::path> UserDataDir() {
  // With an empty organisation SDL leaves out that level: $XDG_DATA_HOME/sorvane/.
  return TakeSdlPath(SDL_GetPrefPath("", "sorvane"));
}

Directories ProgramDirectories() {
  return ChooseDirectories(ProgramDir(), BuiltInstallLayout(), UserDataDir);
}

}  // namespace sorvane
