// The replay's run on the shell: a platform over it that hands the game the recorded events at
// their event processing instead of the player's, paces or fast-forwards the sleeps, and keeps
// the scores in memory.
#include "platform/common/replay_viewer.h"

#include <algorithm>
#include <cstdint>

#include "game/cue_commands.h"
#include "game/run.h"
#include "platform/common/memory_score_store.h"

namespace sorvane {
namespace {

// Thrown through the game's frames when the player leaves the replay; only WatchReplay catches it.
struct ReplayLeft {};

// Long sleeps are slept in slices this long, so that a leave is acted on within one.
constexpr int kSleepSliceMs = 50;

class WatchPlatform final : public Platform {
 public:
  WatchPlatform(Shell& shell, const RunReplay& replay, const ReplayWatch& watch)
      : shell_(shell), feed_(replay), watch_(watch) {}

  void Watch(const Game& g) { game_ = &g; }
  void Leave() { leave_ = true; }

  bool Sleep(int ms) override {
    int left = fastForward_ ? ms / kFastForwardTimes : ms;
    do {
      const int slice = std::min(left, kSleepSliceMs);
      if (shell_.Sleep(slice)) {
        return true;
      }
      left -= slice;
      if (left > 0) {
        shell_.PumpEvents();
        TakePlayerInput();
      }
    } while (left > 0);
    return false;
  }
  void PumpEvents() override {
    shell_.PumpEvents();
    TakePlayerInput();
    feed_.Fetch();
    if (watch_.onFetch && game_ != nullptr) {
      watch_.onFetch(*game_);
    }
  }
  std::optional<FormEvent> NextEvent() override {
    if (closing_) {
      closing_ = false;
      return FormEvent{FormEvent::Kind::kUnload, 0, 0};
    }
    return feed_.Next();
  }
  // A genuine replay's run never waits on the menu; one that would is left.
  void WaitForEvents() override { throw ReplayLeft{}; }
  void Refresh() override {
    // A run that went on past what a replay holds went another way: it is left.
    if (++refreshes_ > kReplayMaxRefreshes) {
      throw ReplayLeft{};
    }
    shell_.Refresh();
    if (watch_.onRefresh && game_ != nullptr) {
      watch_.onRefresh(*game_);
    }
    LeaveIfAsked();
  }
  void MessageBox(const std::string& text, const std::string& title) override {
    shell_.MessageBox(text, title);
  }
  std::filesystem::path ResourceDir() override { return shell_.ResourceDir(); }
  std::filesystem::path DataDir() override { return {}; }
  ScoreStore& Scores() override { return scores_; }
  [[noreturn]] void EndProgram() override { shell_.EndProgram(); }

 private:
  // The player's own input during a replay only steers it: the fast-forward key switches, a
  // close request is passed on to the game as in a run, the rest is dropped.
  void TakePlayerInput() {
    while (const std::optional<FormEvent> event = shell_.NextEvent()) {
      if (event->kind == FormEvent::Kind::kUnload) {
        closing_ = true;  // given again for as long as the close is asked: taken once
        break;
      }
      if (event->kind == FormEvent::Kind::kKeyDown && event->key == kFastForwardKey) {
        fastForward_ = !fastForward_;
      }
    }
    LeaveIfAsked();
  }
  void LeaveIfAsked() const {
    if (leave_ && !closing_) {
      throw ReplayLeft{};
    }
  }

  Shell& shell_;
  RecordedInputFeed feed_;
  const ReplayWatch& watch_;
  const Game* game_ = nullptr;
  MemoryScoreStore scores_;
  int64_t refreshes_ = 0;
  bool fastForward_ = false;
  bool leave_ = false;
  bool closing_ = false;
};

}  // namespace

Watched WatchReplay(Shell& shell, SoundCues& sound, Game& title, const RunReplay& replay,
                    const ReplayWatch& watch) {
  WatchPlatform platform(shell, replay, watch);
  ReplayDraws random(replay.draws);
  Game g(platform, sound, random);
  LoadReplayStart(g, replay);
  random.Switch();
  platform.Watch(g);

  shell.AttachForm(g.form);
  shell.SetRunActive([&g] { return g.runActive; });
  shell.takeShellKey = [&platform](ShellKey key) {
    if (key != ShellKey::kPause) {
      return false;
    }
    platform.Leave();
    return true;
  };
  auto backToTitle = [&shell, &title] {
    shell.takeShellKey = nullptr;
    shell.AttachForm(title.form);
    shell.SetRunActive([&title] { return title.runActive; });
  };
  Watched watched = Watched::kToItsEnd;
  try {
    PlayRun(g, replay.entry);
  } catch (const ReplayLeft&) {
    watched = Watched::kLeft;
  } catch (...) {
    backToTitle();
    throw;
  }
  StopSoundCues(g);
  backToTitle();
  return watched;
}

}  // namespace sorvane
