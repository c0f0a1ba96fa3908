// The input a window collected, handed to the game one form event at a time: a close first,
// then the menu's expansions, then each input hit-tested against the form as it is when taken.
#pragma once

#include <deque>
#include <optional>
#include <variant>

#include "platform/common/menu_navigation.h"
#include "platform/common/raw_input.h"
#include "toolkit/form1.h"
#include "toolkit/form_event.h"

namespace sorvane {

class InputQueue {
 public:
  // Motion nobody has seen yet is superseded by newer motion, so a long sleep does not pile up
  // hundreds of moves.
  void Push(const RawInput& input);
  // An event that is the game's already (a script's, a recording's), delivered as it is in its
  // place among the inputs; an unload is a close request that comes after what is ahead of it.
  void Push(const FormEvent& event);
  // Forgets the input not yet taken (what dismissed a message box belongs to the box).
  void DropInputs() {
    inputs_.clear();
    closeRequested_ = closeRequested_ || unloadQueued_;
  }
  // The window was asked to close: from now on every Next is an unload.
  void RequestClose() { closeRequested_ = true; }
  bool CloseRequested() const { return closeRequested_ || unloadQueued_; }

  // The next form event on form, whose run is (or is not) active; none when nothing is pending.
  // A close ends the program at once: input still queued ahead of it would only start work
  // that the close then abandons.
  std::optional<FormEvent> Next(const Form1* form, bool runActive);
  // Something Next would deliver.
  bool Deliverable() const { return closeRequested_ || !inputs_.empty() || !expanded_.empty(); }

 private:
  std::deque<std::variant<RawInput, FormEvent>> inputs_;
  // The rest of the events one menu input raised (a highlight move is two).
  std::deque<FormEvent> expanded_;
  MenuNavigation menu_;
  bool closeRequested_ = false;
  bool unloadQueued_ = false;  // an unload pushed as a form event waits for what is ahead of it
};

}  // namespace sorvane
