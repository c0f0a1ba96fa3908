// SDL's game-controller events as the controller events the shared pad input reads.
#pragma once

#include <SDL2/SDL.h>

#include <optional>

#include "platform/common/pad_input.h"

namespace sorvane {

// The D-pad, the south button (A) and the left stick's two axes, and a pad's removal; none
// for every other event, button and axis.
std::optional<PadEvent> PadEventOf(const SDL_Event& event);

}  // namespace sorvane
