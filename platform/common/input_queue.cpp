// Queued input to form events, through the menu navigation for the menu's keys.
#include "platform/common/input_queue.h"

#include <vector>

namespace sorvane {

// Turns collected input into form events, one per call of Next. Push appends in order of arrival,
// and Next takes from the front until an input yields an event, so the hit test uses the form as
// it is then, not as it was at the push. A menu input can yield several events; the rest wait in
// expanded_ and go out before the next queued input.
void InputQueue::Push(const RawInput& input) {
  if (input.kind == RawInput::Kind::kMouseMove && !inputs_.empty()) {
    if (auto* last = std::get_if<RawInput>(&inputs_.back());
        last != nullptr && last->kind == RawInput::Kind::kMouseMove) {
      *last = input;
      return;
    }
  }
  inputs_.emplace_back(input);
}

void InputQueue::Push(const FormEvent& event) {
  unloadQueued_ = unloadQueued_ || event.kind == FormEvent::Kind::kUnload;
  inputs_.emplace_back(event);
}

std::optional<FormEvent> InputQueue::Next(const Form1* form, bool runActive) {
  if (closeRequested_) {
    inputs_.clear();
    expanded_.clear();
    return FormEvent{FormEvent::Kind::kUnload, 0, 0};
  }
  if (!expanded_.empty()) {
    const FormEvent event = expanded_.front();
    expanded_.pop_front();
    return event;
  }
  while (!inputs_.empty()) {
    const std::variant<RawInput, FormEvent> next = inputs_.front();
    inputs_.pop_front();
    if (const auto* event = std::get_if<FormEvent>(&next)) {
      if (event->kind == FormEvent::Kind::kUnload) {
        // Latches the close, so the next call drops whatever is still queued behind the unload.
        RequestClose();
      }
      return *event;
    }
    const auto& input = std::get<RawInput>(next);
    if (form == nullptr) {
      continue;
    }
    if (IsMenuInput(input.kind)) {
      const std::vector<FormEvent> events = menu_.Take(ViewOf(*form, runActive), input);
      if (events.empty()) {
        continue;
      }
      // expanded_ is empty by now, so nothing is overwritten, and events holds at least one, so
      // begin() + 1 is valid.
      expanded_.assign(events.begin() + 1, events.end());
      return events.front();
    }
    if (std::optional<FormEvent> event = ToFormEvent(*form, input)) {
      return event;
    }
  }
  return std::nullopt;
}

}  // namespace sorvane
