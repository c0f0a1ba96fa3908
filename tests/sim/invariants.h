// Invariant checks on the game between frames, on the menu and on the sound commands; each
// failure is a readable text.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/game.h"
#include "game/run.h"
#include "tests/harness/headless_platform.h"

namespace sorvane::sim {

using Violations = std::vector<std::string>;

// When the state is looked at: a frame of the run loop, or a step of the escape walk, which
// takes the figure from x 51 to 305.
enum class Moment { kRunFrame, kEscapeWalk };

// Ranges of the state that hold whenever a run has started: flags, distance, the figure, the
// icicles, the hand warmer, temperatures and the fixed fields of start-up.
void CheckState(const GameState& s, Violations& out, Moment moment = Moment::kRunFrame);

// What the session knows about the frame that has just ended.
struct FrameFacts {
  int64_t frameInRun = 0;  // 1 for the first frame of a run
  bool runGoesOn = false;  // the run has not ended in this frame
  int pickupsSinceTick = 0;
};

// Between two frames: the loop's counters and the rules of a run that goes on (temperature
// band, menu hidden, a try in hand).
void CheckBetweenFrames(const Game& g, const FrameCounters& counters, const FrameFacts& facts,
                        Violations& out);

// Every moving thing is erased where it was last drawn, so that the probe reads only the frame:
// in a run that goes on, erasing the figure, the icicles, the hand warmer and the wall where the
// state says they are leaves the playfield black. Works on a copy, in a scratch game of its own.
class TraceCheck {
 public:
  TraceCheck() : scratch_(std::make_unique<testing::HeadlessGame>(1)) {}
  void Check(const Game& g, Violations& out);

 private:
  std::unique_ptr<testing::HeadlessGame> scratch_;
};

// The program waits on the menu: Start shown, Continue shown exactly while a try is left, no run.
void CheckMenu(const Game& g, Violations& out);

// The sound commands, checked as they arrive: each parses, the five opens come first with the
// sound files of the resource folder, later verbs and aliases are those the game speaks, every
// play follows the seek of its cue, and nothing follows the five closes.
class SoundCommandCheck {
 public:
  explicit SoundCommandCheck(std::filesystem::path resourceDir)
      : resourceDir_(std::move(resourceDir)) {}

  // Checks commands[checked..] and remembers how far it got.
  void CheckNew(const std::vector<std::string>& commands, Violations& out);
  // At the end of a session that has shut down: the five closes came, in order.
  void CheckShutDown(const std::vector<std::string>& commands, Violations& out) const;

  // Counts of the cues started since the last call of TakeCounts.
  struct Counts {
    int hot = 0;
    int freeze = 0;
    int bomb = 0;
  };
  Counts TakeCounts();

 private:
  void CheckOne(size_t index, const std::string& command, Violations& out);

  std::filesystem::path resourceDir_;
  size_t checked_ = 0;
  int closes_ = 0;
  std::string previous_;
  Counts counts_;
};

}  // namespace sorvane::sim
