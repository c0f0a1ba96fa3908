// The proof of a replay: its run played again headless, on a virtual clock with no window and no
// sound, from its start state with its own input and draws, to the distance it reaches.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "game/game.h"
#include "platform/common/run_replay.h"
#include "toolkit/random_source.h"
#include "toolkit/run_draws.h"
#include "toolkit/score_store.h"

namespace sorvane {

// Exit statuses of --verify-replay.
constexpr int kReplayGenuine = 0;
constexpr int kReplayNotMatching = 1;
constexpr int kReplayNotAReplay = 2;

// The longest run a replay may hold: at 50 frames a second, well over an hour of one run.
constexpr int64_t kReplayMaxRefreshes = 250000;

struct ReplayVerdict {
  int status = kReplayNotAReplay;
  std::optional<int16_t> reached;  // where the run played again ended
  std::string text;                // one line saying what the check found
};

// The draws of a game that plays a replay's run: start-up's from a fixed source, then, from
// Switch on, the replay's own.
class ReplayDraws final : public RandomSource {
 public:
  explicit ReplayDraws(const DrawRecord& record) : replayed_(record) {}
  void Switch() { current_ = &replayed_; }
  const ReplayedRandomSource& Replayed() const { return replayed_; }
  float NextR() override { return current_->NextR(); }
  int16_t Draw(double n, double m) override {
    Tell(n, false);
    return current_->Draw(n, m);
  }
  bool DrawIs(double n, double m, int16_t value) override {
    Tell(n, true);
    return current_->DrawIs(n, m, value);
  }

  // Told of each of the replay's draws, from Switch on: its n, and whether it is a chance (only
  // one of its outcomes counts).
  std::function<void(double n, bool chance)> onDraw;

 private:
  SeededRandomSource startUp_{1};
  ReplayedRandomSource replayed_;
  RandomSource* current_ = &startUp_;

  void Tell(double n, bool chance) const {
    if (onDraw && current_ == &replayed_) {
      onDraw(n, chance);
    }
  }
};

// A replay's input handed back at the event processing of the run each event reached the game in.
class RecordedInputFeed {
 public:
  explicit RecordedInputFeed(const RunReplay& replay) : replay_(replay) {}
  // One event processing of the run begins: the events recorded for it become pending.
  void Fetch();
  std::optional<FormEvent> Next();
  // Every recorded event has been handed over.
  bool AllGiven() const { return next_ == replay_.inputs.size() && pending_.empty(); }

 private:
  const RunReplay& replay_;
  uint64_t fetches_ = 0;
  size_t next_ = 0;
  std::deque<FormEvent> pending_;
};

// Readies a fresh game to play replay's run: its options, start-up with the stored best as the
// run found it (in g's platform's store, which must be one of memory), then the run's start.
void LoadReplayStart(Game& g, const RunReplay& replay);

// Watches a run played again: at every refresh and event processing, with the game as it is.
struct ReplayWatch {
  std::function<void(const Game& g)> onRefresh;
  std::function<void(const Game& g)> onFetch;
  // At every draw, as ReplayDraws tells it (headless only).
  std::function<void(double n, bool chance)> onDraw;
};

// How the run of a replay went when played again.
struct ReplayedRun {
  std::optional<int16_t> reached;  // the distance scored, if the run ended with one
  int16_t distance = 0;            // the distance where the run stopped
  bool ended = false;              // the run's loop returned
  bool asRecorded = false;         // every event and draw used, none wanting, within the bounds
  int64_t playedMs = 0;            // its length at normal speed: the sleeps of its frames and waits
  std::string astray;              // how it went another way, when it did
};

// Plays the replay's run again headless. The run's every refresh and event processing goes to
// watch.
ReplayedRun PlayReplayHeadless(const RunReplay& replay, const ReplayWatch& watch = {});

// Parses and plays again: genuine, not matching, or not a replay. The run played again goes to
// watch, as PlayReplayHeadless gives it.
ReplayVerdict CheckReplay(std::string_view bytes, const ReplayWatch& watch = {});
// The same for a file as the store read it (bounded, never blocking on a pipe or device).
ReplayVerdict CheckStoredReplay(const StoredFile& stored, const ReplayWatch& watch = {});
// The whole answer of --verify-replay: reads the file through store, prints the verdict (stdout,
// or stderr for a file that is not a replay) under name, and returns the exit status.
int VerifyReplayFile(ScoreStore& store, const std::filesystem::path& file, const std::string& name);

// A replay to watch, read through store and checked as --verify-replay checks it.
struct ReplayToWatch {
  std::optional<RunReplay> replay;  // the genuine replay; none for any other file
  int status = kReplayNotAReplay;   // --verify-replay's exit status for the file
  std::string message;              // for a file that is not a genuine replay, one line under name
  bool missing = false;             // there is no such file
};
ReplayToWatch ReadReplayToWatch(ScoreStore& store, const std::filesystem::path& file,
                                const std::string& name);
// The same for a file read already (one the player handed the window, a shared link's bytes).
ReplayToWatch ReplayToWatchOf(const StoredFile& stored, const std::string& name);

}  // namespace sorvane
