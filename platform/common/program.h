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

// Plays on platform until its window closes; returns the program's exit status. The platform
// is a layer's own class (SdlPlatform, Win32Platform, WebPlatform): besides the game's seam it
// takes the form, the run's state, the sound gain and the settings keeper's changes.
// systemAsksLessMotion is the system's wish, which decides reduced flashing when the player
// made no choice; notices, where start-up's notices go.
template <class ShellPlatform>
int PlayUntilClosed(ShellPlatform& platform, MediaSoundCues& sound, SettingsKeeper& settingsFile,
                    const ShellSettings& settings, bool systemAsksLessMotion = false,
                    StartNotices notices = StartNotices::kStderr) {
  platform.SetSoundGain([&sound](double gain) { sound.SetGain(gain); });
  platform.SetKeepSettings([&settingsFile](const SettingsChange& change) {
    const std::string failed = settingsFile.Keep(change);
    if (!failed.empty()) {
      std::fprintf(stderr, "%s\n", failed.c_str());
    }
  });
  ClockRandomSource clock;
  RecordingRandomSource random(clock);
  Game g(platform, sound, random);
  RunRecorder recorder(random, [&platform](const RunReplay& replay, bool setsBest) {
    if (setsBest) {
      KeepBestRun(platform.Scores(), platform.DataDir(), replay);
    }
  });
  g.runWatcher = &recorder;
  g.options.language = settings.language;
  g.options.reducedFlashing = ReducedFlashingInForce(settings, systemAsksLessMotion);
  platform.AttachForm(g.form);
  platform.SetRunActive([&g] { return g.runActive; });
  try {
    if (const std::string missing = MissingSoundsNotice(platform.ResourceDir()); !missing.empty()) {
      std::fprintf(stderr, "sorvane: %s\n", missing.c_str());
      if (notices == StartNotices::kStderrAndBox) {
        platform.MessageBox(missing, "Sorvane");
      }
    }
    FormLoad(g);
    platform.ShowWindow();
    RunIdle(g);
  } catch (const ProgramExit& exit) {
    return exit.status;
  }
  return 0;  // RunIdle returns only by the window's close
}

}  // namespace sorvane
