// The one context every game procedure takes: state, window, sound, randomness, platform.
#pragma once

#include <functional>
#include <optional>

#include "game/game_state.h"
#include "game/run_watcher.h"
#include "toolkit/cue_interface.h"
#include "toolkit/form1.h"
#include "toolkit/language.h"
#include "toolkit/platform.h"
#include "toolkit/random_source.h"

namespace sorvane {

struct FrameCounters;

// The player's choices that the game itself honours, fixed before start-up. The defaults are
// the game as it has always been.
struct GameOptions {
  Language language = Language::kJapanese;
  // The explosion's full-field flashes become one slow fade.
  bool reducedFlashing = false;
};

struct Game {
  Game(Platform& platformIn, SoundCues& soundIn, RandomSource& randomIn)
      : platform(platformIn), sound(soundIn), random(randomIn) {}

  GameState state;
  Form1 form;
  Platform& platform;
  SoundCues& sound;
  RandomSource& random;
  GameOptions options;

  // Shell bookkeeping, not game variables: whether RunLoop is running, and a menu click that
  // arrived while it was (honoured once the loop has returned).
  bool runActive = false;
  std::optional<int> deferredClick;

  // Watches runs from outside the game (the simulator): called after every frame RunLoop ran, with
  // the loop's counters as the next frame finds them. The game never reads it.
  std::function<void(const FrameCounters&)> afterFrame;
  // Told of every run's start, input, score and end (the replay recorder); none by default.
  RunWatcher* runWatcher = nullptr;
};

// Draw: IntFloor(R * n + m) with a fresh R from the game's source.
inline int16_t Rnd(Game& g, double n, double m) { return Draw(g.random, n, m); }
// Rnd(g, n, m) == value, for the chances where only that one outcome counts.
inline bool RndIs(Game& g, double n, double m, int16_t value) {
  return g.random.DrawIs(n, m, value);
}

// Sends a sound command whose reply is not wanted; like every sound result, it is ignored.
inline void SendSound(Game& g, const std::string& command) {
  char empty[1] = {'\0'};
  (void)g.sound.SendString(command, empty, 0);
}

}  // namespace sorvane
