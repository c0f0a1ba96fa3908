// What a watcher outside the game (the replay recorder, the replay check) is told about runs.
#pragma once

#include <cstdint>

#include "toolkit/form_event.h"

namespace sorvane {

struct Game;

// The game calls these and reads nothing back, so a watcher never changes a run's course.
class RunWatcher {
 public:
  virtual ~RunWatcher() = default;
  // A menu click starts a run, before anything of it is prepared; index is the entry's.
  virtual void RunStarts(const Game& g, int index) = 0;
  // An event processing begins (every DoEvents, inside a run and outside).
  virtual void EventsFetched() = 0;
  // One event is about to reach its handler.
  virtual void EventTaken(const FormEvent& event) = 0;
  // The run's distance is scored: a death's, as the game-over message gives it, or the escape's.
  virtual void RunScored(int16_t distance) = 0;
  // The run's loop has returned.
  virtual void RunEnded(const Game& g) = 0;
};

}  // namespace sorvane
