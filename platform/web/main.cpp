// The program in a web page: start-up, then idle on the menu; the page's life is the program's.
#include <algorithm>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "game/events.h"
#include "game/game.h"
#include "game/startup.h"
#include "platform/common/command_line.h"
#include "platform/common/program.h"
#include "platform/common/shell.h"
#include "platform/common/shell_settings.h"
#include "platform/web/page_bridge.h"
#include "platform/web/page_command_line.h"
#include "platform/web/web_port.h"
#include "platform/web/web_score_store.h"
#include "toolkit/random_source.h"

namespace {

// The page's address query as options (page.js turns "?lang=en&mute" into --lang=en --mute):
// the language, the sound and reduced flashing; the page itself decides scale and fullscreen,
// and the storage holds the score. A query the game cannot take is said on the console, and so
// are the help and the version, before the game starts all the same.
sorvane::ShellSettings WithPageOptions(sorvane::ShellSettings settings, int argc, char** argv) {
  const std::vector<std::string> args(argv + std::min(argc, 1), argv + argc);
  const sorvane::CommandLine options = sorvane::ParseCommandLine(args, sorvane::kPageCommandLine);
  switch (options.action) {
    case sorvane::CommandLine::Action::kError:
      std::fprintf(stderr, "sorvane: the address's options are left out: %s\n",
                   options.error.c_str());
      return settings;
    case sorvane::CommandLine::Action::kShowHelp:
      std::fputs(sorvane::HelpText(sorvane::kPageCommandLine).c_str(), stdout);
      break;
    case sorvane::CommandLine::Action::kShowVersion:
      std::fputs(sorvane::VersionText(sorvane::kVersion).c_str(), stdout);
      break;
    case sorvane::CommandLine::Action::kVerifyReplay:  // not among the page's options
    case sorvane::CommandLine::Action::kRun:
      break;
  }
  return sorvane::WithCommandLine(settings, options);
}

}  // namespace

int main(int argc, char** argv) {
  try {
    // The settings beside the score, in the page's storage; the shell keys change them.
    sorvane::WebScoreStore settingsStore;
    sorvane::SettingsKeeper settingsFile(settingsStore,
                                         std::filesystem::path("/data/settings.ini"));
    if (!settingsFile.Error().empty()) {
      std::fprintf(stderr, "%s\n", settingsFile.Error().c_str());
    }
    const sorvane::ShellSettings settings = WithPageOptions(settingsFile.Stored(), argc, argv);
    const bool lessMotion = sorvane_page_wants_less_motion() != 0;
    sorvane::WebPort port;
    sorvane::Shell shell(port, settings);
    const std::unique_ptr<sorvane::MediaSoundCues> sound = port.OpenSound();
    return sorvane::PlayUntilClosed(shell, *sound, settingsFile, settings, lessMotion);
  } catch (const sorvane::ProgramExit& exit) {
    return exit.status;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "sorvane: %s\n", error.what());
  }
  return 1;
}
