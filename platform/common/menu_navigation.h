// The menu without a mouse: up/down move the highlight, Enter or the pad's A choose, all
// expressed as the mouse events the menu already handles.
#pragma once

#include <array>
#include <optional>
#include <set>
#include <vector>

#include "platform/common/raw_input.h"
#include "toolkit/form1.h"
#include "toolkit/form_event.h"

namespace sorvane {

// The menu as the player sees it when an input is taken.
struct MenuView {
  bool runActive = false;
  std::array<bool, 2> visible{};  // LStart(i) shown
  std::array<bool, 2> lit{};      // Shape1(i) white: highlighted, by the mouse or by keys

  // Offered between runs, while at least one entry shows.
  bool Offered() const { return !runActive && (visible[0] || visible[1]); }
};

MenuView ViewOf(const Form1& form, bool runActive);

class MenuNavigation {
 public:
  // The form events that a menu input (IsMenuInput) raises on the menu as it is now.
  std::vector<FormEvent> Take(const MenuView& view, const RawInput& input);

 private:
  std::optional<int> Highlighted(const MenuView& view) const;
  std::vector<FormEvent> Step(const MenuView& view, int direction);
  FormEvent Chosen(const MenuView& view) const;

  // The entry the keys highlighted last: when the mouse left both entries white, it decides.
  std::optional<int> keyed_;
  // Pads whose A press chose an entry: their release is not a space key-up.
  std::set<int> choosingPads_;
};

}  // namespace sorvane
