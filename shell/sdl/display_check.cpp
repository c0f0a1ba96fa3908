// Display checks from the environment, so a headless start fails loudly instead of invisibly.
#include "shell/sdl/display_check.h"

#include <string_view>

namespace sorvane {
namespace {

bool IsSet(const EnvLookup& getEnv, const char* name) {
  const char* value = getEnv(name);
  return value != nullptr && value[0] != '\0';
}

}  // namespace

bool DisplayAvailable(const EnvLookup& getEnv) {
  return IsSet(getEnv, "DISPLAY") || IsSet(getEnv, "WAYLAND_DISPLAY") ||
         IsSet(getEnv, "SDL_VIDEODRIVER");
}

bool FellBackToInvisibleDriver(const char* currentDriver, const EnvLookup& getEnv) {
  if (currentDriver == nullptr || IsSet(getEnv, "SDL_VIDEODRIVER")) {
    return false;
  }
  const std::string_view driver(currentDriver);
  return driver == "offscreen" || driver == "dummy" || driver == "evdev";
}

}  // namespace sorvane
