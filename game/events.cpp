// Event processing: the only place where input reaches the game's handlers.
#include "game/events.h"

#include "game/game_over.h"
#include "game/movement.h"
#include "game/run.h"
#include "game/startup.h"

namespace sorvane {

void DoEvents(Game& g) {
  if (g.runWatcher != nullptr) {
    g.runWatcher->EventsFetched();
  }
  g.platform.PumpEvents();
  // One event at a time: a handler that starts a run processes later events itself.
  while (std::optional<FormEvent> event = g.platform.NextEvent()) {
    if (g.runWatcher != nullptr) {
      g.runWatcher->EventTaken(*event);
    }
    DispatchEvent(g, *event);
  }
}

void Sleep(Game& g, int ms) {
  if (g.platform.Sleep(ms)) {
    FormUnload(g);
    g.platform.EndProgram();
  }
}

void DispatchEvent(Game& g, const FormEvent& event) {
  switch (event.kind) {
    case FormEvent::Kind::kKeyDown:
      Picture1KeyDown(g, event.key);
      break;
    case FormEvent::Kind::kKeyUp:
      Picture1KeyUp(g, event.key);
      break;
    case FormEvent::Kind::kFormMouseMove:
      FormMouseMove(g);
      break;
    case FormEvent::Kind::kEntryMouseMove:
      LStartMouseMove(g, event.index);
      break;
    case FormEvent::Kind::kEntryMouseDown:
      LStartMouseDown(g, event.index);
      break;
    case FormEvent::Kind::kUnload:
      FormUnload(g);
      g.platform.EndProgram();
  }
}

void RunIdle(Game& g) {
  for (;;) {
    g.platform.WaitForEvents();
    DoEvents(g);
  }
}

}  // namespace sorvane
