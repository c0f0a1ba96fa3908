// The Linux program's own command-line rows: the window options, and the XDG folders where it
// keeps its settings and its score.
#pragma once

#include "platform/common/command_line.h"

namespace sorvane {

inline constexpr PortCommandLine kLinuxCommandLine{
    "Usage: sorvane [OPTION]...", kWindowOptionRows, kWindowKeyLines,
    "  $XDG_CONFIG_HOME/sorvane/settings.ini (by default in ~/.config)\n"
    "      fullscreen, scale, volume, mute, language and reduced flashing; the game\n"
    "      writes it when they change in play (keys M, -, +, F11)\n"
    "  $XDG_DATA_HOME/sorvane/sorvane.ini (by default in ~/.local/share)\n"
    "      the high score of an installed game; a game run from its own folder keeps\n"
    "      it beside itself, and --data-dir DIR keeps it in DIR\n"
    "  best.replay beside sorvane.ini\n"
    "      the replay of the run that set the best distance, a file to copy and share\n"};

}  // namespace sorvane
