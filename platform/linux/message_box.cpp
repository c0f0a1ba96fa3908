// The game hands the helper a pipe at descriptor 3, which nobody starting the program by hand
// gives it; the helper then makes a process group of its own. On a termination request the game
// kills that group (SDL's X11 box draws from a child of the helper), and the helper, told by the
// kernel when the game dies, ends it too, so no box outlives the game and nothing outside the
// group is touched. The box picks its font set by the character locale, which is set to a UTF-8
// one when the environment gives none.
#include "platform/linux/message_box.h"

#include <fcntl.h>
#include <langinfo.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

extern char** environ;  // NOLINT(readability-redundant-declaration): POSIX names no header

namespace sorvane {
namespace {

constexpr std::string_view kHelperArgument = "--show-message-box";
// How often a waiting game looks for a termination request: well inside the 0.2 s it may take.
constexpr int kPollMs = 10;

// The descriptor the game gives its helper: the read end of a pipe the game holds open.
constexpr int kGameDescriptor = 3;

// Ends the helper's whole group, which it made itself: itself and the process SDL draws the box
// from.
void EndGroup(int /*signal*/) { ::kill(0, SIGKILL); }

// True when the game started this process as its helper: the pipe is at its place, and the
// game named itself as the parent.
bool StartedByTheGame(pid_t game) {
  struct stat info {};
  return ::fstat(kGameDescriptor, &info) == 0 && S_ISFIFO(info.st_mode) && ::getppid() == game;
}

// The box measures and draws its text in the character locale SDL sets from the environment;
// in the "C" locale the Japanese text is lost. Only this helper's environment changes.
void EnsureUtf8Locale() {
  if (std::setlocale(LC_ALL, "") != nullptr && std::string_view(nl_langinfo(CODESET)) == "UTF-8") {
    return;
  }
  for (const char* name : {"C.UTF-8", "C.utf8", "en_US.UTF-8"}) {
    if (std::setlocale(LC_ALL, name) != nullptr) {
      ::setenv("LC_ALL", name, 1);  // NOLINT(concurrency-mt-unsafe): one thread here
      return;
    }
  }
}

int ShowAsHelper(pid_t game, const char* title, const char* text, const ShowWarningBox& show) {
  // A group of its own, made here: a kill of the group can only reach this helper and the
  // process SDL draws from.
  if (!StartedByTheGame(game) || ::setpgid(0, 0) != 0) {
    return EXIT_FAILURE;
  }
  ::close(kGameDescriptor);
  struct sigaction end {};
  end.sa_handler = EndGroup;
  sigemptyset(&end.sa_mask);
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
    ::sigaction(signal, &end, nullptr);
  }
  // Its own process group is not the terminal's foreground one: whatever SDL or X prints here
  // must not stop it (a terminal set to "tostop" would).
  std::signal(SIGTTOU, SIG_IGN);
  ::prctl(PR_SET_PDEATHSIG, SIGTERM);
  if (::getppid() != game) {
    return EXIT_FAILURE;  // the game died before the request above was made
  }
  EnsureUtf8Locale();
  return show(title, text) ? EXIT_SUCCESS : EXIT_FAILURE;
}

}  // namespace

BoxOutcome ShowBoxInHelper(const std::string& title, const std::string& text,
                           const std::function<bool()>& endQuestion) {
  if (endQuestion()) {
    return BoxOutcome::kQuit;  // asked to end already (during a save, say): no box to flash
  }
  // posix_spawn takes writable strings: copies that live until it returns.
  std::vector<std::string> args = {"/proc/self/exe", std::string(kHelperArgument),
                                   std::to_string(::getpid()), title, text};
  std::vector<char*> argv;
  argv.reserve(args.size() + 1);
  for (std::string& arg : args) {
    argv.push_back(arg.data());
  }
  argv.push_back(nullptr);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none;
  sigemptyset(&none);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGTERM);
  sigaddset(&defaults, SIGINT);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  // The pipe that tells the helper the game started it; the game's end stays open until the
  // helper is gone.
  int pipeEnds[2] = {-1, -1};
  if (::pipe2(pipeEnds, O_CLOEXEC) != 0) {
    posix_spawnattr_destroy(&attributes);
    return BoxOutcome::kFailed;
  }
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_adddup2(&files, pipeEnds[0], kGameDescriptor);
  pid_t helper = 0;
  const int spawned =
      ::posix_spawn(&helper, args.front().c_str(), &files, &attributes, argv.data(), environ);
  posix_spawn_file_actions_destroy(&files);
  posix_spawnattr_destroy(&attributes);
  ::close(pipeEnds[0]);
  const auto closeGameEnd = [&] { ::close(pipeEnds[1]); };
  if (spawned != 0) {
    closeGameEnd();
    return BoxOutcome::kFailed;
  }
  for (;;) {
    int status = 0;
    const pid_t done = ::waitpid(helper, &status, WNOHANG);
    if (done == helper) {
      closeGameEnd();
      return WIFEXITED(status) && WEXITSTATUS(status) == EXIT_SUCCESS ? BoxOutcome::kDismissed
                                                                      : BoxOutcome::kFailed;
    }
    if (done < 0 && errno != EINTR) {
      closeGameEnd();
      return BoxOutcome::kFailed;
    }
    if (endQuestion()) {
      // Before the helper has made its group there is none of that id: the helper alone, then.
      if (::kill(-helper, SIGKILL) != 0) {
        ::kill(helper, SIGKILL);
      }
      while (::waitpid(helper, &status, 0) < 0 && errno == EINTR) {
      }
      closeGameEnd();
      return BoxOutcome::kQuit;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
  }
}

std::optional<int> RunBoxHelperIfAsked(int argc, char** argv, const ShowWarningBox& show) {
  if (argc < 2 || std::string_view(argv[1]) != kHelperArgument) {
    return std::nullopt;
  }
  if (argc != 5) {
    return EXIT_FAILURE;
  }
  return ShowAsHelper(static_cast<pid_t>(std::atol(argv[2])), argv[3], argv[4], show);
}

}  // namespace sorvane
