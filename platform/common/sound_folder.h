// Whether the sound cues have their folder: a program unpacked without it plays silent, and
// says so once instead of leaving the player to wonder.
#pragma once

#include <filesystem>
#include <string>

namespace sorvane {

// The line that tells the player the sounds were not found, naming the folder looked in; empty
// when resourceDir holds a "sound" folder. (A folder whose waves are spoilt is no such case:
// each cue it cannot open stays silent on its own.)
std::string MissingSoundsNotice(const std::filesystem::path& resourceDir);

}  // namespace sorvane
