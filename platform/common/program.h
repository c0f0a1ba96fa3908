// What every platform's program does around its own platform and sound: the command line's
// answer before anything opens, and the game played from start-up until the window closes.
#pragma once

#include <cstdio>
#include <functional>
#include <optional>
#include <string>

#include "game/events.h"
#include "game/game.h"
#include "game/startup.h"
#include "platform/common/best_replay.h"
#include "platform/common/command_line.h"
#include "platform/common/run_recorder.h"
#include "platform/common/shell.h"
#include "platform/common/shell_settings.h"
#include "platform/common/sound_folder.h"
#include "toolkit/cue_player.h"
#include "toolkit/platform.h"
#include "toolkit/random_source.h"
#include "toolkit/run_draws.h"

namespace sorvane {

// The exit status when the command line ends the program before anything opens (--help,
// --version, --verify-replay, a bad option, a --data-dir that is no folder), having printed what it
// says on out or err; none when the game is to start. The help is port's. A help or version that
// cannot be written whole (a full disk, a closed pipe) is said on err and fails, as GNU tools do.
// folderExists tells whether a UTF-8 path names a folder.
std::optional<int> AnswerCommandLine(const CommandLine& commandLine, const PortCommandLine& port,
                                     const std::function<bool(const std::string&)>& folderExists,
                                     std::FILE* out = stdout, std::FILE* err = stderr);

// Keeps the replay of a run that set a new best, saying on stderr when it cannot be kept (the
// score is stored all the same).
void KeepBestRun(ScoreStore& store, const std::filesystem::path& dataDir, const RunReplay& replay);

// Where a program tells the player what start-up found amiss beyond the game's own boxes (the
// sounds' folder missing): on stderr, which a terminal shows, and in a box as well for a
// program that has no console.
enum class StartNotices { kStderr, kStderrAndBox };

// Plays on the shell until its window closes; returns the program's exit status. The cues play
// on the port's sound; the settings keeper keeps what the shell keys change.
// systemAsksLessMotion is the system's wish, which decides reduced flashing when the player
// made no choice; notices, where start-up's notices go. A replay to watch first (a genuine one)
// plays once the window shows, then the title is offered as ever.
int PlayUntilClosed(Shell& shell, MediaSoundCues& sound, SettingsKeeper& settingsFile,
                    const ShellSettings& settings, bool systemAsksLessMotion = false,
                    StartNotices notices = StartNotices::kStderr,
                    const RunReplay* watchFirst = nullptr);

}  // namespace sorvane
