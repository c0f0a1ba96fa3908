// The run start (a click on a menu entry) and RunLoop, the frame loop that drives a run.
#pragma once

#include "core/game.h"

namespace sorvane {

constexpr int kFramePauseMs = 20;
constexpr int kFramesPerTick = 50;
constexpr int kMessageMs = 4000;
constexpr int16_t kExitDistance = 6000;

// MouseDown of LStart(index), any button: prepares the run, shows the intro and runs it.
// Returns when the run has ended.
void LStartMouseDown(Game& g, int index);

// Steps 1 to 12 of a run start: menu hidden, state prepared, the intro shown for 4000 ms.
void PrepareRun(Game& g, int index);

// Runs frames until the run has ended.
void RunLoop(Game& g);

}  // namespace sorvane
