// Message boxes shown by a helper process of our own (the program started again with one
// argument): while a box is up the game still ends at once when asked to, the box goes with it
// even when the game is killed outright, and its text shows whatever the locale.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace sorvane {

enum class BoxOutcome {
  kDismissed,
  kQuit,    // endQuestion said yes: the box was taken down, the caller ends the program
  kFailed,  // no box could be shown (no display that offers one)
};

// Shows the box and waits for it to be dismissed, asking endQuestion every few milliseconds
// whether the program has been asked to end meanwhile.
BoxOutcome ShowBoxInHelper(const std::string& title, const std::string& text,
                           const std::function<bool()>& endQuestion);

// Shows a warning box with an OK button and waits for it to be dismissed: the toolkit's own box,
// drawn in the helper. False when none could be shown.
using ShowWarningBox = std::function<bool(const char* title, const char* text)>;

// For main, before anything else: when the arguments ask for a box, shows it with show and gives
// the exit status; none for the program's ordinary start.
std::optional<int> RunBoxHelperIfAsked(int argc, char** argv, const ShowWarningBox& show);

}  // namespace sorvane
