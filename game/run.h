// The run start (a click on a menu entry) and RunLoop, the frame loop that drives a run.
#pragma once

#include "game/game.h"

namespace sorvane {

constexpr int kFramePauseMs = 20;
constexpr int kFramesPerTick = 50;
constexpr int16_t kExitDistance = 6000;

// MouseDown of LStart(index), any button: prepares the run, shows the intro and runs it.
// Returns when the run has ended.
void LStartMouseDown(Game& g, int index);

// One run from the click on entry index to the end of its loop. A click on the menu meanwhile
// waits in deferredClick.
void PlayRun(Game& g, int index);

// The start of a run: hides the menu, clears the playfield, places the figure at the top middle,
// resets the state for a new game (a Continue keeps it, its temperature back at 36.5 only when
// outside 30 to 45), frees every icicle and the hand warmer, redraws the labels and the progress
// bar, and shows the intro for 4000 ms.
void PrepareRun(Game& g, int index);

// The loop's own locals, kept from one frame to the next.
struct FrameCounters {
  int16_t frameCount = 0;   // frames since the last tick, 1 to 50
  int16_t scrollShift = 0;  // +1 / -1 in a frame that scrolled, for the icicles
};

// One frame of RunLoop, its closing pause included. False when the loop is to be left: the run
// had ended before this frame, or an explosion ended it within.
bool RunFrame(Game& g, FrameCounters& locals);

// RunFrame after RunFrame, without returning to the window system between them, until one says
// the run has ended; the game's afterFrame hook sees each frame of a run that was still going.
void RunLoop(Game& g);

}  // namespace sorvane
