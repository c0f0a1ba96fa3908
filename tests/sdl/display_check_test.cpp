// A start with no display fails loudly instead of running in an invisible window.
#include "shell/sdl/display_check.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace sorvane {
namespace {

// Drives the two display checks with a made-up environment, so the real one never decides a
// result. Env wraps a map as the lookup both checks take: the lambda keeps its own copy, so the
// pointers it returns stay valid while that lookup lives, even if the map passed in was a
// temporary. A name not in the map gives null, as getenv does for an unset variable.
EnvLookup Env(const std::map<std::string, std::string>& vars) {
  return [vars](const char* name) -> const char* {
    const auto it = vars.find(name);
    return it == vars.end() ? nullptr : it->second.c_str();
  };
}

TEST(DisplayCheck, NeedsADisplayOrAnExplicitDriver) {
  struct Case {
    std::map<std::string, std::string> env;
    bool available;
  };
  // An empty value counts as unset, even in both display variables at once. An explicit
  // SDL_VIDEODRIVER is enough with no display.
  const std::vector<Case> cases = {
      {{}, false},
      {{{"DISPLAY", ""}}, false},
      {{{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}}, false},
      {{{"HOME", "/root"}}, false},
      {{{"DISPLAY", ":0"}}, true},
      {{{"WAYLAND_DISPLAY", "wayland-0"}}, true},
      {{{"SDL_VIDEODRIVER", "dummy"}}, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DisplayAvailable(Env(c.env)), c.available) << c.env.size();
  }
}

TEST(DisplayCheck, AnInvisibleDriverIsAnErrorUnlessAskedFor) {
  // A display is named here but no driver is asked for, so the driver's own name decides each
  // result.
  const EnvLookup none = Env({{"DISPLAY", ":9"}});
  EXPECT_TRUE(FellBackToInvisibleDriver("offscreen", none));
  EXPECT_TRUE(FellBackToInvisibleDriver("dummy", none));
  EXPECT_FALSE(FellBackToInvisibleDriver("x11", none));
  EXPECT_FALSE(FellBackToInvisibleDriver("wayland", none));
  EXPECT_FALSE(FellBackToInvisibleDriver("offscreen", Env({{"SDL_VIDEODRIVER", "offscreen"}})));
  // SDL reports a null driver name when video is not initialised; that is not a fallback.
  EXPECT_FALSE(FellBackToInvisibleDriver(nullptr, none));
}

}  // namespace
}  // namespace sorvane
