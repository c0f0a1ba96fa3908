// Window events reach the game here: DoEvents, the blocking Sleep, and the idle menu loop.
#pragma once

#include "game/game.h"
#include "toolkit/form_event.h"

namespace sorvane {

// Processes pending window events: repaints, then runs the form's handlers one event at a time.
void DoEvents(Game& g);

// Blocks for ms milliseconds; a close request meanwhile unloads the form and ends the program.
void Sleep(Game& g, int ms);

// The form's handler of an event: the playfield's keys, the menu's hover and click, the form's
// mouse move, and Unload, after which the program ends at once.
void DispatchEvent(Game& g, const FormEvent& event);

// The program's idle state between runs: wait for events and handle them, until the window
// closes (which ends the program through Platform::EndProgram).
[[noreturn]] void RunIdle(Game& g);

}  // namespace sorvane
