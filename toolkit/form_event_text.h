// Window events as words ("keydown right", "click 0"), shared by every file that lists input.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/form_event.h"

namespace sorvane {

// words[first] onwards: one event; none when they name no event the game handles.
//   keydown <key> | keyup <key> | click <entry> | hover <entry> | hover-form | close
//   key: left, right, space or a code from 0x00 to 0xFF; entry: 0 or 1
std::optional<FormEvent> ParseFormEvent(const std::vector<std::string>& words, size_t first);
std::string FormatFormEvent(const FormEvent& event);

// The short code of an event, for lists of many (a replay's input): a letter, and the key or the
// entry where the letter needs one; none when code names no event the game handles.
//   L R S | l r s        keydown | keyup of left, right, space
//   D<hh> | U<hh>        keydown | keyup of another key, its code in two hex digits
//   C<entry> | H<entry>  click | hover; entry: 0 or 1
//   F | X                hover-form | close
std::optional<FormEvent> ParseFormEventCode(std::string_view code);
std::string FormatFormEventCode(const FormEvent& event);

}  // namespace sorvane
