// The page's own command-line rows: its options come from the address's query, it chooses scale
// and fullscreen itself, and the browser's local storage keeps its settings and its score.
#pragma once

#include "platform/common/command_line.h"

namespace sorvane {

inline constexpr PortCommandLine kPageCommandLine{
    "Usage: the page's address with options as its query, e.g. ?lang=en&mute",
    {},
    "  F, Alt+Enter        fullscreen (or the page's button)\n",
    "  sorvane.ini and settings.ini, items of the browser's local storage for the\n"
    "  page's address\n"
    "      sorvane.ini: the high score\n"
    "      settings.ini: volume, mute, language and reduced flashing; the game writes\n"
    "      it when the sound keys (M, -, +) change them\n"};

}  // namespace sorvane
