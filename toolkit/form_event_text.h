// Window events as words ("keydown right", "click 0"), shared by every file that lists input.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "toolkit/form_event.h"

namespace sorvane {

// words[first] onwards: one event; none when they name no event the game handles.
//   keydown <key> | keyup <key> | click <entry> | hover <entry> | hover-form | close
//   key: left, right, space or a code from 0x00 to 0xFF; entry: 0 or 1
std::optional<FormEvent> ParseFormEvent(const std::vector<std::string>& words, size_t first);
std::string FormatFormEvent(const FormEvent& event);

}  // namespace sorvane
