// Queued input to form events, through the menu navigation for the menu's keys.
#include "platform/common/input_queue.h"

#include <vector>

namespace sorvane {

void InputQueue::Push(const RawInput& input) {
  if (input.kind == RawInput::Kind::kMouseMove && !inputs_.empty() &&
      inputs_.back().kind == RawInput::Kind::kMouseMove) {
    inputs_.back() = input;
    return;
  }
  inputs_.push_back(input);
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
    const RawInput input = inputs_.front();
    inputs_.pop_front();
    if (form == nullptr) {
      continue;
    }
    if (IsMenuInput(input.kind)) {
      const std::vector<FormEvent> events = menu_.Take(ViewOf(*form, runActive), input);
      if (events.empty()) {
        continue;
      }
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
