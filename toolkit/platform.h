// The seam between the game and the machine: sleeping, window events, presentation, files.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "toolkit/form_event.h"
#include "toolkit/score_store.h"

namespace sorvane {

// Thrown by Platform::EndProgram once the window is closed, and by Platform::MessageBox when the
// program is asked to end while the box is up; only main and test harnesses catch it.
struct ProgramExit {
  int status = 0;
};

class Platform {
 public:
  virtual ~Platform() = default;

  // Blocks for ms milliseconds, keeping the window painted. Input that arrives meanwhile waits
  // for the next DoEvents. Returns true if the window was asked to close during the sleep.
  virtual bool Sleep(int ms) = 0;

  // Fetches what the window system has pending and repaints the window from the form.
  virtual void PumpEvents() = 0;
  // The next pending event for the game's handlers, in arrival order.
  virtual std::optional<FormEvent> NextEvent() = 0;
  // Blocks while the program is idle on a menu, until at least one event is pending.
  virtual void WaitForEvents() = 0;

  // The playfield's refresh: the screen shows the form as it is now.
  virtual void Refresh() = 0;

  // A modal warning box with an OK button. Throws ProgramExit when the program is asked to end
  // (a termination signal) while the box is up.
  virtual void MessageBox(const std::string& text, const std::string& title) = 0;

  // Where the "sound" folder lives.
  virtual std::filesystem::path ResourceDir() = 0;
  // Where the high-score file lives.
  virtual std::filesystem::path DataDir() = 0;
  // Reads and replaces the high-score file.
  virtual ScoreStore& Scores() = 0;

  // Ends the program at once; never returns.
  [[noreturn]] virtual void EndProgram() = 0;
};

}  // namespace sorvane
