// The command line's answer before the program opens anything, the best run kept, and the game
// played with its recorder, ghost and watched replays until the window closes.
#include "platform/common/program.h"

#include <cerrno>
#include <cstdlib>
#include <system_error>

#include "platform/common/printable.h"
#include "platform/common/replay_viewer.h"
#include "platform/common/run_ghost.h"

namespace sorvane {
namespace {

// Writes text to out and flushes it; EXIT_FAILURE, said on err, when not all of it got there.
int Print(const std::string& text, std::FILE* out, std::FILE* err) {
  // errno is cleared first because a successful fputs or fflush need not touch it, and a value
  // left by an earlier call would be reported as this failure's cause.
  errno = 0;
  const bool put = std::fputs(text.c_str(), out) >= 0;
  // The flush runs even when the put failed, and its result counts as much: fputs may merely fill
  // the buffer, so a full disk can show up first here.
  const bool flushed = std::fflush(out) == 0;
  if (put && flushed && std::ferror(out) == 0) {
    return EXIT_SUCCESS;
  }
  // Read before anything else runs, since building the message and printing it may change errno. A
  // cause of 0 drops the colon and the reason from the line.
  const int cause = errno;
  const std::string why = cause == 0 ? "" : ": " + std::generic_category().message(cause);
  std::fprintf(err, "sorvane: write error%s\n", why.c_str());
  return EXIT_FAILURE;
}

}  // namespace

std::optional<int> AnswerCommandLine(const CommandLine& commandLine, const PortCommandLine& port,
                                     const std::function<bool(const std::string&)>& folderExists,
                                     std::FILE* out, std::FILE* err) {
  // Each action but kRun returns from inside the switch, so the folder check below applies just to
  // a start of the game: a request for help gets its text whatever --data-dir says.
  switch (commandLine.action) {
    case CommandLine::Action::kShowHelp:
      return Print(HelpText(port), out, err);
    case CommandLine::Action::kShowVersion:
      return Print(VersionText(kVersion), out, err);
    case CommandLine::Action::kError:
      std::fprintf(err, "%s\n", commandLine.error.c_str());
      return kUsageExitStatus;
    case CommandLine::Action::kVerifyReplay:
      // A port that reads no files leaves verifyReplay null; the option is then answered as a
      // usage error instead of being called through.
      if (port.verifyReplay == nullptr) {
        std::fprintf(err, "sorvane: --verify-replay: this program reads no files\n");
        return kUsageExitStatus;
      }
      return port.verifyReplay(commandLine.replayFile);
    case CommandLine::Action::kRun:
      break;
  }
  if (commandLine.dataDir && !folderExists(*commandLine.dataDir)) {
    std::fprintf(err, "sorvane: --data-dir %s: no such folder\n",
                 Printable(*commandLine.dataDir).c_str());
    return kUsageExitStatus;
  }
  return std::nullopt;
}

void KeepBestRun(ScoreStore& store, const std::filesystem::path& dataDir, const RunReplay& replay) {
  // Results other than the ones tested here pass in silence. Nothing is returned, so the caller
  // plays on whatever became of the replay.
  const KeepResult kept = KeepBestReplay(store, dataDir, replay);
  if (kept == KeepResult::kFailed) {
    std::fprintf(stderr, "sorvane: the replay of the best run could not be kept in %s\n",
                 Printable((dataDir / kBestReplayFileName).string()).c_str());
  } else if (kept == KeepResult::kNotGenuine) {
    std::fprintf(stderr,
                 "sorvane: the replay of the best run does not play back as it ran; it is not "
                 "kept\n");
  }
}

int PlayUntilClosed(Shell& shell, MediaSoundCues& sound, SettingsKeeper& settingsFile,
                    const ShellSettings& settings, bool systemAsksLessMotion, StartNotices notices,
                    const RunReplay* watchFirst) {
  // The handlers set on the shell in this function capture by reference, some of them the local g,
  // so they are valid only while this function runs.
  shell.SetSoundGain([&sound](double gain) { sound.SetGain(gain); });
  shell.SetKeepSettings([&settingsFile](const SettingsChange& change) {
    const std::string failed = settingsFile.Keep(change);
    if (!failed.empty()) {
      std::fprintf(stderr, "%s\n", failed.c_str());
    }
  });
  // Declaration order is lifetime order here: random is built on clock, the game and the recorder
  // share random, and the ghost takes g. Each is destroyed before what it was built on.
  ClockRandomSource clock;
  RecordingRandomSource random(clock);
  Game g(shell, sound, random);
  RunRecorder recorder(random, [&shell](const RunReplay& replay, bool setsBest) {
    if (setsBest) {
      KeepBestRun(shell.Scores(), shell.DataDir(), replay);
    }
  });
  g.runWatcher = &recorder;
  RunGhost ghost(shell, g);
  g.options.language = settings.language;
  // Set before FormLoad, so that start-up already runs with them. The shell is then told the
  // values in force rather than the stored choice, because the system's wish may have decided the
  // flashing.
  g.options.reducedFlashing = ReducedFlashingInForce(settings, systemAsksLessMotion);
  shell.ShowGameOptions(g.options.language, g.options.reducedFlashing);
  shell.AttachForm(g.form);
  shell.SetRunActive([&g] { return g.runActive; });
  shell.SetWatch([&shell, &sound, &g](const WatchAsk& ask) {
    // A request that names no file means the best run's replay in the data folder. For an offered
    // file this path goes unused, as its content comes with the request.
    const std::filesystem::path file = ask.file.value_or(shell.DataDir() / kBestReplayFileName);
    // u8string gives UTF-8 whatever encoding the platform's paths use. Its units are copied one by
    // one into a plain string below, as the types do not convert.
    const std::u8string name = file.u8string();
    const ReplayToWatch read =
        ask.offered
            ? ReplayToWatchOf(ask.offered->file, ask.offered->name)
            : ReadReplayToWatch(shell.Scores(), file, std::string(name.begin(), name.end()));
    if (!read.replay) {
      // The line --replay gives, and the same box; asked from the help, its line says so.
      std::fprintf(stderr, "%s\n", read.message.c_str());
      if (ask.from == WatchAsk::From::kHelp) {
        shell.SayInHelp(read.missing ? OverlayText::kNoBestRun : OverlayText::kBestRunUnplayable);
      } else {
        shell.MessageBox(read.message, "Sorvane");
      }
      return;
    }
    // Closed only once there is a replay to play, so that a refusal asked from the help still has
    // the help open to show its line.
    shell.CloseHelp();
    (void)WatchReplay(shell, sound, g, *read.replay);
  });
  // What the player changes in the overlay holds from the next text and explosion on.
  shell.SetGameOptions([&g, &shell, systemAsksLessMotion](const ShellSettings& inForce) {
    // The same steps as at start-up, with the system's wish as it was then: a change made in the
    // overlay is weighed against that value, not a fresh one.
    g.options.language = inForce.language;
    g.options.reducedFlashing = ReducedFlashingInForce(inForce, systemAsksLessMotion);
    shell.ShowGameOptions(g.options.language, g.options.reducedFlashing);
  });
  if (settingsFile.FirstStart()) {
    shell.ShowFirstStartHelp();
  }
  // The try spans start-up and a replay watched first as well as RunIdle, so a ProgramExit thrown
  // from any of them becomes the returned status.
  try {
    if (const std::string missing = MissingSoundsNotice(shell.ResourceDir()); !missing.empty()) {
      std::fprintf(stderr, "sorvane: %s\n", missing.c_str());
      if (notices == StartNotices::kStderrAndBox) {
        shell.MessageBox(missing, "Sorvane");
      }
    }
    FormLoad(g);
    shell.ShowWindow();
    if (watchFirst != nullptr) {
      (void)WatchReplay(shell, sound, g, *watchFirst);
    }
    RunIdle(g);
  } catch (const ProgramExit& exit) {
    return exit.status;
  }
  return 0;  // RunIdle returns only by the window's close
}

}  // namespace sorvane
