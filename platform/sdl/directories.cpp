// Directory choice for the build tree, an unpacked folder and an installed prefix.
#include "platform/sdl/directories.h"

#include <SDL2/SDL.h>

#include <system_error>

namespace sorvane {
namespace {

std::filesystem::path WithoutTrailingSeparator(const std::filesystem::path& dir) {
  std::filesystem::path normal = dir.lexically_normal();
  if (normal.filename().empty() && normal.has_parent_path()) {
    normal = normal.parent_path();
  }
  return normal;
}

std::optional<std::filesystem::path> TakeSdlPath(char* raw) {
  if (raw == nullptr) {
    return std::nullopt;
  }
  std::filesystem::path path(raw);
  SDL_free(raw);
  return path;
}

}  // namespace

Directories ChooseDirectories(
    const std::filesystem::path& programDir,
    const std::function<std::optional<std::filesystem::path>()>& userDataDir) {
  const std::filesystem::path dir = WithoutTrailingSeparator(programDir);
  Directories dirs{dir, dir};
  if (dir.filename() != "bin") {
    return dirs;
  }
  const std::filesystem::path shared = dir.parent_path() / "share" / "sorvane";
  std::error_code ec;
  if (!std::filesystem::is_directory(shared / "sound", ec)) {
    return dirs;
  }
  dirs.resources = shared;
  if (std::optional<std::filesystem::path> user = userDataDir()) {
    dirs.data = WithoutTrailingSeparator(*user);
  }
  return dirs;
}

std::filesystem::path ProgramDir() {
  if (std::optional<std::filesystem::path> base = TakeSdlPath(SDL_GetBasePath())) {
    return *base;
  }
  std::error_code ec;
  return std::filesystem::current_path(ec);
}

std::optional<std::filesystem::path> UserDataDir() {
  // With an empty organisation SDL leaves out that level: $XDG_DATA_HOME/sorvane/.
  return TakeSdlPath(SDL_GetPrefPath("", "sorvane"));
}

Directories ProgramDirectories() { return ChooseDirectories(ProgramDir(), UserDataDir); }

}  // namespace sorvane
