// Outside text (a path, an environment value, an argument) made safe to show in a message on a
// terminal: its control characters written out instead of acted on.
#pragma once

#include <string>
#include <string_view>

namespace sorvane {

// text with every terminal control (C0 and C1 controls, DEL) and every byte that is not part of
// valid UTF-8 written as \xHH; everything else, Japanese included, as it is. Every message that
// shows outside text shows it through this.
std::string Printable(std::string_view text);

// text with its line breaks as spaces, so that a message box's text written to stderr instead
// stays on one line.
std::string OneLine(std::string text);

}  // namespace sorvane
