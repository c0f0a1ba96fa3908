// The check for the sound cues' folder and the words that report it missing.
#include "platform/common/sound_folder.h"

#include <system_error>

namespace sorvane {

std::string MissingSoundsNotice(const std::filesystem::path& resourceDir) {
  const std::filesystem::path folder = resourceDir / "sound";
  std::error_code ec;
  if (std::filesystem::is_directory(folder, ec)) {
    return {};
  }
  const std::u8string name = folder.u8string();
  return "The sounds were not found (no folder " + std::string(name.begin(), name.end()) +
         "): the game plays without sound.";
}

}  // namespace sorvane
