// The Windows program's own command-line rows: the window options, and the folder where it keeps
// its settings and its score (beside the program, else in the roaming application data).
#pragma once

#include "platform/common/command_line.h"

namespace sorvane {

inline constexpr PortCommandLine kWin32CommandLine{
    "Usage: sorvane [OPTION]...", kWindowOptionRows, kWindowKeyLines,
    "  sorvane.ini and settings.ini beside sorvane.exe when its folder is writable,\n"
    "  else in %APPDATA%\\Sorvane\n"
    "      sorvane.ini: the high score; --data-dir DIR keeps it in DIR\n"
    "      settings.ini: fullscreen, scale, volume, mute, language and reduced\n"
    "      flashing; the game writes it when they change in play (keys M, -, +, F11)\n"
    "      best.replay: the replay of the run that set the best, to copy and share\n"};

}  // namespace sorvane
