// Menu navigation on top of the hover and click handlers.
#include "platform/common/menu_navigation.h"

namespace sorvane {
namespace {

// Translates menu keys and pad presses into the mouse events the form already handles. ViewOf
// copies what the form shows into a MenuView, and Take passes it to Step for a highlight move or
// to Chosen for a choice. The highlight itself stays in the form; keyed_ merely settles which
// entry counts when both are lit, and choosingPads_ ties a press to its release.
constexpr int kEntries = 2;

std::optional<int> FirstVisible(const MenuView& view) {
  for (int i = 0; i < kEntries; ++i) {
    if (view.visible[static_cast<size_t>(i)]) {
      return i;
    }
  }
  return std::nullopt;
}

}  // namespace

MenuView ViewOf(const Form1& form, bool runActive) {
  MenuView view;
  view.runActive = runActive;
  for (size_t i = 0; i < view.visible.size() && i < form.LStart.Count(); ++i) {
    view.visible[i] = form.LStart(i).visible;
    view.lit[i] = i < form.Shape1.Count() && form.Shape1(i).borderColor == kWhite;
  }
  return view;
}

std::optional<int> MenuNavigation::Highlighted(const MenuView& view) const {
  const auto shownLit = [&view](int i) {
    return view.visible[static_cast<size_t>(i)] && view.lit[static_cast<size_t>(i)];
  };
  // keyed_ counts while its entry is both shown and lit; otherwise the first such entry does.
  if (keyed_ && shownLit(*keyed_)) {
    return keyed_;
  }
  for (int i = 0; i < kEntries; ++i) {
    if (shownLit(i)) {
      return i;
    }
  }
  return std::nullopt;
}

FormEvent MenuNavigation::Chosen(const MenuView& view) const {
  // With nothing highlighted the first entry shown is chosen: Start.
  const int entry = Highlighted(view).value_or(FirstVisible(view).value_or(0));
  return {FormEvent::Kind::kEntryMouseDown, 0, entry};
}

std::vector<FormEvent> MenuNavigation::Step(const MenuView& view, int direction) {
  const std::optional<int> from = Highlighted(view);
  std::optional<int> to;
  if (!from) {
    to = FirstVisible(view);
  } else {
    // Round the visible entries, wrapping at either end.
    for (int step = 1; step <= kEntries && !to; ++step) {
      // Adding kEntries keeps the index from going negative: from 0 upwards, -1 % 2 is -1, plus 2
      // is 1, so entry 1.
      const int i = ((*from + direction * step) % kEntries + kEntries) % kEntries;
      if (view.visible[static_cast<size_t>(i)]) {
        to = i;
      }
    }
  }
  // The last step comes back to the start, so a lone visible entry ends here and raises nothing.
  if (!to || to == from) {
    return {};
  }
  keyed_ = to;
  // As the mouse would: over the background (both grey), then onto the entry (white).
  return {FormEvent{FormEvent::Kind::kFormMouseMove, 0, 0},
          FormEvent{FormEvent::Kind::kEntryMouseMove, 0, *to}};
}

std::vector<FormEvent> MenuNavigation::Take(const MenuView& view, const RawInput& input) {
  switch (input.kind) {
    case RawInput::Kind::kMenuUp:
    case RawInput::Kind::kMenuDown:
      if (!view.Offered()) {
        return {};
      }
      return Step(view, input.kind == RawInput::Kind::kMenuUp ? -1 : 1);
    case RawInput::Kind::kMenuChoose:
      if (!view.Offered()) {
        return {};
      }
      return {Chosen(view)};
    case RawInput::Kind::kPadSouthDown:
      if (view.Offered()) {
        choosingPads_.insert(input.pad);
        return {Chosen(view)};
      }
      return {FormEvent{FormEvent::Kind::kKeyDown, kVkSpace, 0}};
    case RawInput::Kind::kPadSouthUp:
      // The release is matched by pad, not by the menu's state, as the choice may have started a
      // run by now.
      if (choosingPads_.erase(input.pad) != 0) {
        return {};
      }
      return {FormEvent{FormEvent::Kind::kKeyUp, kVkSpace, 0}};
    default:
      return {};
  }
}

}  // namespace sorvane
