// Whether the game would be seen: SDL falls back to invisible drivers when no display is there.
#pragma once

#include <functional>

namespace sorvane {

using EnvLookup = std::function<const char*(const char*)>;

// True when DISPLAY or WAYLAND_DISPLAY is set, or a video driver was asked for by name
// (SDL_VIDEODRIVER, e.g. dummy or offscreen for tests). Empty values count as unset.
bool DisplayAvailable(const EnvLookup& getEnv);

// True for the drivers that show nothing, when nobody asked for them: SDL got there by
// falling back from a display it could not open.
bool FellBackToInvisibleDriver(const char* currentDriver, const EnvLookup& getEnv);

}  // namespace sorvane
