// The session: wires a player and the checks into the headless harness and watches every frame.
#include "tests/sim/session.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <sstream>

#include "game/events.h"
#include "game/high_score.h"
#include "game/startup.h"
#include "game/texts.h"
#include "platform/common/run_recorder.h"
#include "tests/harness/headless_platform.h"
#include "tests/sim/checksum.h"
#include "toolkit/cue_command_parser.h"

namespace sorvane::sim {
namespace {

using testing::HeadlessGame;

// Frames 4, 8, 12 and so on of a run are looked at. The count is the run's own, so it starts again
// with the next run, and a run shorter than four frames gets no look.
constexpr int64_t kTraceEvery = 4;

// Seventeen significant digits tell apart any two different doubles, so equal texts mean equal
// values and the pinned state can be compared as strings. The longest such text, with sign and
// exponent, is well under the 40 characters of the buffer.
std::string Double(double v) {
  std::array<char, 40> buf{};
  std::snprintf(buf.data(), buf.size(), "%.17g", v);
  return buf.data();
}

// The names are the keys that CompareResults looks up. Renaming or dropping one makes replays that
// pinned it report "(missing)", and a changed number format makes them differ although the game
// did the same.
std::vector<std::pair<std::string, std::string>> PinnedState(const GameState& s) {
  int icicles = 0;
  for (const Icicle& c : s.Icicles) {
    // Compared with kTrue itself rather than tested for nonzero, so a flag holding some other
    // value is not counted as active.
    icicles += c.Active == kTrue ? 1 : 0;
  }
  return {
      {"Distance", std::to_string(s.Distance)},
      {"BodyTemp", Double(s.BodyTemp)},
      {"WallTemp", Double(s.WallTemp)},
      {"TriesLeft", std::to_string(s.TriesLeft)},
      {"HighScore", std::to_string(s.HighScore)},
      {"RunOver", std::to_string(s.RunOver)},
      {"PlayerX", std::to_string(s.PlayerX)},
      {"PlayerY", std::to_string(s.PlayerY)},
      {"Facing", std::to_string(s.Facing)},
      {"JumpPhase", std::to_string(s.JumpPhase)},
      {"AnimFrame", std::to_string(s.AnimFrame)},
      {"KairoActive", std::to_string(s.KairoActive)},
      {"KairoX", std::to_string(s.KairoX)},
      {"KairoY", std::to_string(s.KairoY)},
      {"WallContact", std::to_string(s.WallContact)},
      {"HintShown", std::to_string(s.HintShown)},
      {"ActiveIcicles", std::to_string(icicles)},
  };
}

// The harness calls the On... hooks while the game runs; they check the state and then offer the
// moment to the player, whose events come back through Send. AfterFrame does the bookkeeping of
// frames, runs and games. Run() moves the result out, so a Session serves for one run of the
// program.
class Session final : public Input {
 public:
  // Builds the chain from the bottom up: the scripted or seeded source, the recording source
  // around it, the game drawing from that, then the recorder and the tap. Each link keeps a
  // reference to the one before, so the order cannot be changed.
  Session(const SessionConfig& config, Player& player) : config_(config), player_(player) {
    if (config.gameDraws) {
      draws_.emplace(*config.gameDraws);
    }
    if (config.onRunRecorded) {
      seeded_.emplace(config.gameSeed);
      // The cast gives both arms of the conditional the common base type. With a draw list seeded_
      // exists too but is not drawn from.
      recording_.emplace(draws_ ? static_cast<RandomSource&>(*draws_) : *seeded_);
      h_ = std::make_unique<HeadlessGame>(*recording_);
      // The checksums are read when the callback runs, not here. They still belong to the run that
      // ended, since RunTap clears them when the next one starts.
      recorder_.emplace(*recording_, [this](const RunReplay& replay, bool setsBest) {
        config_.onRunRecorded(replay, setsBest, runShown_.Entries());
      });
      tap_.emplace(*recorder_, runShown_, inRun_);
      h_->game.runWatcher = &*tap_;
    } else if (draws_) {
      h_ = std::make_unique<HeadlessGame>(*draws_);
    } else {
      h_ = std::make_unique<HeadlessGame>(config.gameSeed);
    }
    sound_.emplace(h_->platform.resourceDir);
  }

  SessionResult Run() {
    HeadlessGame& h = *h_;
    Game& g = h.game;
    // The hooks go in before Load, so whatever start-up shows or waits for is seen as well, and
    // that is what the first checksum entry covers.
    g.afterFrame = [this](const FrameCounters& c) { AfterFrame(c); };
    h.platform.onRefresh = [this] { OnRefresh(); };
    h.platform.onPump = [this] { OnPump(); };
    h.platform.onIdle = [this] { OnIdle(); };
    h.platform.onSleep = [this](int ms) {
      if (config_.checksums) {
        checksums_.OnSleep(G().form, ms);
      }
    };
    g.options = config_.options;
    h.Load();
    const bool closed = h.RunUntilExit([&] { RunIdle(g); });
    if (!closed) {
      Violation("the program's idle loop returned without the window closing");
    }
    // Commands given after the last completed frame, such as the closes at exit, have not been
    // seen by AfterFrame yet. They are checked here before the shutdown as a whole is judged.
    sound_->CheckNew(h.sound.commands, result_.violations);
    sound_->CheckShutDown(h.sound.commands, result_.violations);
    // The window closed in the middle of a run, through the frame limit or the player. The run is
    // entered as stopped before EndGame and Finish, so that both include it.
    if (runLive_) {
      EndRun(Outcome::kStopped, G().state.Distance);
    }
    EndGame();
    Finish();
    // A member is not moved on return by itself; without the explicit move the runs and inputs
    // would be copied.
    return std::move(result_);
  }

  // Called by the player from inside Give. The games limit is applied here: with games = 1, the
  // first click on entry 0 is counted and passed on, a second one at the menu becomes a close, and
  // a second one during a run is dropped without being recorded.
  void Send(const FormEvent& event) override {
    FormEvent e = event;
    if (e.kind == FormEvent::Kind::kEntryMouseDown && StartsNewGame(e.index)) {
      if (!NewGameAllowed()) {
        // The last game has been played: at the menu the window closes instead, elsewhere the
        // click is not given.
        if (hook_.when != InputWhen::kIdle) {
          return;
        }
        e = {FormEvent::Kind::kUnload, 0, 0};
      } else {
        ++gamesRequested_;
      }
    }
    // Tested after the rewriting above, so a click that became a close does not make OnIdle expect
    // a run.
    if (hook_.when == InputWhen::kIdle && e.kind == FormEvent::Kind::kEntryMouseDown) {
      clickedAtIdle_ = true;
    }
    // The event is recorded as given to the game, not as the player asked for it, and stamped with
    // the current hook. A replay of these inputs therefore contains the close itself.
    result_.inputs.push_back({hook_.when, hook_.at, e});
    // Due at once: the harness hands it over at its next event processing.
    h_->platform.AtFrame(h_->platform.Frames(), e);
  }

 private:
  Game& G() { return h_->game; }

  // With no try left, a click on another entry counts as a new game too, because there is nothing
  // to continue.
  bool StartsNewGame(int index) { return index == 0 || G().state.TriesLeft == 0; }
  bool NewGameAllowed() const { return config_.games == 0 || gamesRequested_ < config_.games; }

  // hook_ has to be stored before the player is called, because Send reads it to stamp and filter
  // the events the player gives during OnHook.
  void Give(const Hook& hook) {
    hook_ = hook;
    // The player gets the generator the game really draws from: the session's own when recording,
    // otherwise the one inside the harness. With a draw list there is none, and the field stays as
    // the hook came.
    if (!draws_) {
      hook_.gameRandom = seeded_ ? &*seeded_ : &h_->seeded;
    }
    player_.OnHook(G(), hook_, *this);
    player_.OnShow(G().form, hook_);
  }

  void OnRefresh() {
    if (config_.checksums) {
      checksums_.OnRefresh(G().form);
    }
    if (inRun_) {
      runShown_.OnRefresh(G().form);
    }
    // The state as the screen shows it: in the frame's refresh and in every step of the walk.
    Violations v;
    // The first refresh since the last completed frame belongs to a run frame. Further ones before
    // that frame ends are steps of the escape walk, where the figure may stand at places a run
    // frame forbids.
    CheckState(G().state, v, refreshedInFrame_ ? Moment::kEscapeWalk : Moment::kRunFrame);
    for (const std::string& text : v) {
      Violation("refresh " + std::to_string(h_->platform.Frames()) + " (in frame " +
                std::to_string(result_.frames + 1) + "): " + text);
    }
    StopIfViolated();
    Hook hook;
    hook.when = InputWhen::kFrame;
    hook.at = h_->platform.Frames();
    hook.loopFrame = !refreshedInFrame_;
    // frameInRun_ counts completed frames, so the one on screen is one further. Until a run's
    // first frame has ended runLive_ is still false and the count is left over from the run
    // before, hence the plain 1.
    hook.frameInRun = runLive_ ? frameInRun_ + 1 : 1;
    refreshedInFrame_ = true;
    Give(hook);
  }

  void OnPump() {
    if (config_.checksums) {
      checksums_.OnPump(G().form);
    }
    if (inRun_) {
      runShown_.OnPump(G().form);
    }
    Hook hook;
    hook.when = InputWhen::kPump;
    // Pump and idle inputs are placed by the count of event processings, frame inputs by the count
    // of refreshes. The two numbers are not comparable without the hook's kind.
    hook.at = h_->platform.EventProcessings();
    Give(hook);
  }

  void OnIdle() {
    // The flag is cleared when a frame completes. Still finding it set at the next idle wait means
    // that no frame ran after the click.
    if (clickedAtIdle_) {
      Violation("on the menu after frame " + std::to_string(result_.frames) +
                ": a click on the menu started no run");
      StopIfViolated();
    }
    CheckIdle();
    Hook hook;
    hook.when = InputWhen::kIdle;
    hook.at = h_->platform.EventProcessings();
    // Set here already because the close below goes straight to Send, without passing through
    // Give, and would otherwise carry the stamp of an earlier hook.
    hook_ = hook;
    // A game with a try left may still be continued after the games limit is reached. With games =
    // 2, the menu after the first try of game 2 goes to the player; after the second try TriesLeft
    // is 0 and the window is closed.
    const bool gameOpen = game_ > 0 && G().state.TriesLeft != 0;
    if (!NewGameAllowed() && !gameOpen) {
      Send({FormEvent::Kind::kUnload, 0, 0});
      return;
    }
    Give(hook);
  }

  void CheckIdle() {
    Game& g = G();
    Violations v;
    CheckMenu(g, v);
    // expectedHighScore_ begins at 0, so the first visit to the menu also requires that the game
    // started without a stored score.
    if (g.state.HighScore != expectedHighScore_) {
      v.push_back("HighScore is " + std::to_string(g.state.HighScore) + ", the runs so far make " +
                  std::to_string(expectedHighScore_));
    }
    if (!h_->platform.MessageBoxes().empty()) {
      v.push_back("a message box came up: " + h_->platform.MessageBoxes().front().first);
    }
    // The file holds what the game holds: read back with a start-up of its own.
    const std::filesystem::path file = h_->platform.dataDir / "sorvane.ini";
    if (!std::filesystem::exists(file)) {
      v.push_back("the high-score file is missing");
    } else {
      // A second game pointed at the same data folder reads the file, so the score is taken from
      // disk and the game under test is left as it is.
      HeadlessGame reader(1);
      reader.platform.dataDir = h_->platform.dataDir;
      const int16_t stored = LoadHighScore(reader.game);
      // A message box during the reading counts as a failure even if the number happens to match.
      if (stored != g.state.HighScore || !reader.platform.MessageBoxes().empty()) {
        v.push_back("the high-score file holds " + std::to_string(stored) + ", the game " +
                    std::to_string(g.state.HighScore));
      }
    }
    for (const std::string& text : v) {
      Violation("on the menu after frame " + std::to_string(result_.frames) + ": " + text);
    }
    StopIfViolated();
  }

  void AfterFrame(const FrameCounters& counters) {
    Game& g = G();
    const GameState& s = g.state;
    // Tested before the count goes up, so the message adds one to name the frame that has just
    // ended.
    if (closeRequested_) {
      Violation("frame " + std::to_string(result_.frames + 1) +
                " ran to its end after the window was asked to close");
    }
    ++result_.frames;
    refreshedInFrame_ = false;
    clickedAtIdle_ = false;
    // The first completed frame after a run ended, or after start-up, opens the next run. The
    // counters are reset before StartRun and the checks use them.
    if (!runLive_) {
      runLive_ = true;
      frameInRun_ = 0;
      pickupsSinceTick_ = 0;
    }
    ++frameInRun_;
    if (frameInRun_ == 1) {
      StartRun();
    }
    if (config_.onFrame) {
      config_.onFrame(g, result_.frames);
    }

    Violations v;
    sound_->CheckNew(h_->sound.commands, v);
    const SoundCommandCheck::Counts cues = sound_->TakeCounts();
    // A frame counter of 0 at the end of a frame means it has just wrapped, so the once-per-round
    // temperature tick fell in this frame.
    const bool ticked = counters.frameCount == 0;
    // The tick comes before the probe, so this frame's pickups count after it.
    pickupsSinceTick_ = (ticked ? 0 : pickupsSinceTick_) + cues.hot;

    // A freeze by the tick comes before the movement, which may still take the figure a metre
    // on: the distance of the death is the one the frame started with.
    int16_t deathDistance = s.Distance;
    std::optional<Outcome> ended;
    // The cause of death is read from the cues of this frame: the bomb cue first, then the freeze
    // cue, and RunOver without either of them leaves the escape. If both cues came, the run counts
    // as exploded and the double death is reported further down.
    if (cues.bomb > 0) {
      ended = Outcome::kExploded;
      // Written as a negated comparison so that a NaN temperature is reported too; BodyTemp <=
      // 45.0 would be false for it.
      if (!ticked || !(s.BodyTemp > 45.0)) {
        v.push_back("an explosion outside a tick or at " + Double(s.BodyTemp) + " degrees");
      }
    } else if (cues.freeze > 0) {
      // The freeze cue serves both deaths, so the temperature decides: 29.95 is a death by cold,
      // 33.0 one by an icicle.
      ended = s.BodyTemp < 30.0 ? Outcome::kFrozenByCold : Outcome::kFrozenByIcicle;
      if (ended == Outcome::kFrozenByCold) {
        deathDistance = distanceBefore_;
        if (!ticked) {
          v.push_back("frozen by cold outside a tick");
        }
      }
    } else if (s.RunOver == kTrue) {
      ended = Outcome::kEscaped;
      // The escape has to leave four marks together: the exit distance reached, the high score set
      // to it, no try left and the banner at the start of the message. The message may go on after
      // the banner.
      if (s.Distance < kExitDistance || s.HighScore != kExitDistance || s.TriesLeft != 0 ||
          !G().form.LMsg.caption.starts_with(Text(G(), TextId::kEscapeBanner))) {
        v.push_back("the run ended with neither a freeze, an explosion nor the escape ending");
      }
    }
    if (cues.freeze + cues.bomb > 1) {
      v.push_back("more than one death in one frame");
    }

    FrameFacts facts;
    facts.frameInRun = frameInRun_;
    facts.runGoesOn = !ended.has_value();
    facts.pickupsSinceTick = pickupsSinceTick_;
    CheckBetweenFrames(g, counters, facts, v);
    // A trace that no erase removes stays on the field, so looking every few frames finds it, at
    // a quarter of the cost of this copy-and-scan check.
    if (facts.runGoesOn && frameInRun_ % kTraceEvery == 0) {
      trace_.Check(g, v);
    }
    for (const std::string& text : v) {
      Violation("frame " + std::to_string(result_.frames) + " (frame " +
                std::to_string(frameInRun_) + " of run " + std::to_string(result_.runs.size() + 1) +
                "): " + text);
    }

    // Updated only after the death distance was chosen; earlier, a death by cold would get the
    // distance after the movement instead of before it.
    distanceBefore_ = s.Distance;
    if (ended) {
      // The violations of this frame are named before this, while runs.size() + 1 is still the
      // number of the current run. EndRun also has to come before EndGame, which hands over the
      // list EndRun adds to.
      EndRun(*ended, deathDistance);
      if (s.TriesLeft == 0) {
        EndGame();
      }
    }
    StopIfViolated();
    // closeRequested_ keeps the request to a single one. With maxFrames = 3000 it is made at the
    // end of frame 3000, and a frame 3001 that completes is a violation.
    if (config_.maxFrames > 0 && result_.frames >= config_.maxFrames && !closeRequested_) {
      // As the user would: the close request waits for the next event processing or ends the
      // next sleep, and no later frame may run to its end.
      closeRequested_ = true;
      h_->platform.CloseAt(h_->platform.NowMs());
    }
  }

  void StartRun() {
    const GameState& s = G().state;
    // During a first try TriesLeft is 2, during a second it is 1. Any value but 2 is therefore
    // taken as a continue of the current game.
    if (s.TriesLeft == 2) {
      EndGame();  // a game with a try left is given up for the new one
      ++game_;
      gameOpen_ = true;
      attempt_ = 1;
      ++result_.games;
    } else {
      ++attempt_;
      if (!gameOpen_ || attempt_ > 2) {
        Violation("run " + std::to_string(result_.runs.size() + 1) +
                  " continues a game that has no try left");
      }
    }
  }

  // distance: where the run ended, as the game-over message gives it.
  void EndRun(Outcome outcome, int16_t distance) {
    const GameState& s = G().state;
    // A copy of the entry goes into the list of the current game, which EndGame passes on and
    // empties.
    result_.runs.push_back({game_, attempt_, outcome, distance, frameInRun_});
    gameRuns_.push_back(result_.runs.back());
    runLive_ = false;
    // The best distance: the ending stores 6000, a death with a try left its distance if better.
    if (outcome == Outcome::kEscaped) {
      expectedHighScore_ = kExitDistance;
    } else if (outcome != Outcome::kStopped && attempt_ == 1 && distance > expectedHighScore_) {
      // A death on the second try leaves the score alone: 120 m on the first try and 200 m on the
      // second make a high score of 120.
      expectedHighScore_ = distance;
    }
    // One try is left after the first attempt and none after the second, while an escape uses up
    // both. A stopped run is exempt below, since the game did not get to count its try.
    const int triesAfter = outcome == Outcome::kEscaped ? 0 : 2 - attempt_;
    if (outcome != Outcome::kStopped && s.TriesLeft != triesAfter) {
      Violation("run " + std::to_string(result_.runs.size()) + " (try " + std::to_string(attempt_) +
                ") ended with TriesLeft " + std::to_string(s.TriesLeft));
    }
  }

  // Reached when the last try is over, when a new game replaces an open one and when the session
  // ends. The gameOpen_ test keeps onGameEnd to one call per game although these can follow one
  // another.
  void EndGame() {
    if (!gameOpen_) {
      return;
    }
    gameOpen_ = false;
    if (config_.onGameEnd) {
      config_.onGameEnd(game_, gameRuns_);
    }
    gameRuns_.clear();
  }

  void Violation(const std::string& text) { result_.violations.push_back(text); }

  // Called after a group of checks has stored its findings, so the faults of one moment are
  // reported together before the program ends.
  void StopIfViolated() {
    if (!result_.violations.empty()) {
      Stop();
    }
  }

  // At a violation: the cues are closed and the program ends where it is.
  void Stop() {
    FormUnload(G());
    h_->platform.EndProgram();
  }

  void Finish() {
    HeadlessGame& h = *h_;
    ReplayResults& r = result_.results;
    r.frames = result_.frames;
    r.refreshes = h.platform.Frames();
    r.clockMs = h.platform.NowMs();
    r.runs = result_.runs;
    r.state = PinnedState(h.game.state);
    r.soundCommands = static_cast<int64_t>(h.sound.commands.size());
    // The resource folder differs from session to session; the rest of each command is pinned.
    const std::string folder = MediaPathText(h.platform.resourceDir);
    Hasher hash;
    // Taken by value because the text is changed; the harness's own list keeps the real path.
    for (std::string command : h.sound.commands) {
      // An empty folder text would be found at position 0 again and again, so the loop is skipped
      // for it. Otherwise it goes on until the path no longer occurs in the command.
      for (size_t at = command.find(folder); !folder.empty() && at != std::string::npos;
           at = command.find(folder)) {
        command.replace(at, folder.size(), "<resources>");
      }
      hash.Add(command);
    }
    r.soundHash = hash.Value();
    if (config_.checksums) {
      r.checksums = checksums_.Entries();
      r.waitChecksums = checksums_.WaitEntries();
    }
  }

  // Passes the game's word on to the recorder, and keeps the checksums of what a run shows.
  class RunTap final : public RunWatcher {
   public:
    RunTap(RunRecorder& recorder, FrameChecksums& shown, bool& inRun)
        : recorder_(recorder), shown_(shown), inRun_(inRun) {}
    void RunStarts(const Game& g, int index) override {
      // Fresh checksums and inRun_ come before the recorder is told. From here to RunEnded,
      // OnRefresh and OnPump add to the run's own checksums, apart from those of the whole
      // session.
      shown_ = FrameChecksums{};
      inRun_ = true;
      recorder_.RunStarts(g, index);
    }
    void EventsFetched() override { recorder_.EventsFetched(); }
    void EventTaken(const FormEvent& event) override { recorder_.EventTaken(event); }
    void RunScored(int16_t distance) override { recorder_.RunScored(distance); }
    void RunEnded(const Game& g) override {
      inRun_ = false;
      recorder_.RunEnded(g);
    }

   private:
    RunRecorder& recorder_;
    FrameChecksums& shown_;
    bool& inRun_;
  };

  // Held by reference, so the config and the player have to outlive the session.
  const SessionConfig& config_;
  Player& player_;
  // Declared before h_ on purpose: members are destroyed in reverse order, so the game goes first
  // and the sources, recorder and tap it points to are still there while it does.
  std::optional<testing::ScriptedRandomSource> draws_;
  std::optional<SeededRandomSource> seeded_;
  std::optional<RecordingRandomSource> recording_;
  std::optional<RunRecorder> recorder_;
  std::optional<RunTap> tap_;
  FrameChecksums runShown_;
  bool inRun_ = false;
  std::unique_ptr<HeadlessGame> h_;
  std::optional<SoundCommandCheck> sound_;
  FrameChecksums checksums_;
  TraceCheck trace_;
  SessionResult result_;
  Hook hook_;

  bool refreshedInFrame_ = false;
  bool clickedAtIdle_ = false;  // a click on the menu that has not yet started a run
  bool closeRequested_ = false;
  // True from the end of a run's first frame to EndRun. inRun_ follows the game's own RunStarts
  // and RunEnded and so is already true while that first frame is being drawn.
  bool runLive_ = false;
  int64_t frameInRun_ = 0;
  int16_t distanceBefore_ = 0;  // at the end of the frame before
  int pickupsSinceTick_ = 0;
  int game_ = 0;
  bool gameOpen_ = false;
  int attempt_ = 0;
  // Counts the new-game clicks let through, not the games begun, so the limit holds even before
  // the first frame of a requested game has ended.
  int gamesRequested_ = 0;
  int16_t expectedHighScore_ = 0;
  std::vector<RunResult> gameRuns_;
};

}  // namespace

SessionResult RunSession(const SessionConfig& config, Player& player) {
  Session session(config, player);
  return session.Run();
}

// Checksums stay off and the options at their defaults. A caller that wants to compare against
// pinned checksums has to switch them on, or CompareResults reports the different counts.
SessionConfig ConfigOf(const Replay& replay) {
  SessionConfig config;
  config.gameSeed = replay.gameSeed;
  config.gameDraws = replay.gameDraws;
  config.games = replay.games;
  config.maxFrames = replay.maxFrames;
  return config;
}

std::vector<std::string> CompareResults(const ReplayResults& expected,
                                        const ReplayResults& actual) {
  std::vector<std::string> diff;
  const size_t common = std::min(expected.checksums.size(), actual.checksums.size());
  // Stops at the first difference, because one deviation usually changes what follows and would
  // bury the useful line.
  for (size_t k = 0; k < common; ++k) {
    if (expected.checksums[k] != actual.checksums[k]) {
      diff.push_back("first differing frame: " + std::to_string(k) +
                     (k == 0 ? " (the title and intro, before the first refresh)"
                             : " (what refresh " + std::to_string(k) + " and the event " +
                                   "processings after it showed)"));
      break;
    }
  }
  // A separate test, since the loop covers the common length alone: 812 against 813 equal entries
  // would otherwise pass unnoticed.
  if (expected.checksums.size() != actual.checksums.size()) {
    diff.push_back("checksums of " + std::to_string(actual.checksums.size()) + " frames, pinned " +
                   std::to_string(expected.checksums.size()));
  }
  const size_t waits = std::min(expected.waitChecksums.size(), actual.waitChecksums.size());
  for (size_t k = 0; k < waits; ++k) {
    if (expected.waitChecksums[k] != actual.waitChecksums[k]) {
      diff.push_back("first differing wait: sleep " + std::to_string(k + 1) +
                     " (what the window showed while the game waited, or how long)");
      break;
    }
  }
  if (expected.waitChecksums.size() != actual.waitChecksums.size()) {
    diff.push_back("checksums of " + std::to_string(actual.waitChecksums.size()) +
                   " waits, pinned " + std::to_string(expected.waitChecksums.size()));
  }
  // Generic so that counts, times and texts share one wording. The types need == and <<.
  auto compare = [&diff](const std::string& what, const auto& want, const auto& got) {
    if (!(want == got)) {
      std::ostringstream text;
      text << what << ": " << got << ", pinned " << want;
      diff.push_back(text.str());
    }
  };
  compare("frames", expected.frames, actual.frames);
  compare("refreshes", expected.refreshes, actual.refreshes);
  compare("virtual clock (ms)", expected.clockMs, actual.clockMs);
  compare("runs", expected.runs.size(), actual.runs.size());
  for (size_t i = 0; i < std::min(expected.runs.size(), actual.runs.size()); ++i) {
    const RunResult& w = expected.runs[i];
    const RunResult& a = actual.runs[i];
    if (!(w == a)) {
      diff.push_back("run " + std::to_string(i + 1) + ": game " + std::to_string(a.game) + " try " +
                     std::to_string(a.attempt) + " " + OutcomeName(a.outcome) + " at " +
                     std::to_string(a.distance) + " m after " + std::to_string(a.frames) +
                     " frames, pinned game " + std::to_string(w.game) + " try " +
                     std::to_string(w.attempt) + " " + OutcomeName(w.outcome) + " at " +
                     std::to_string(w.distance) + " m after " + std::to_string(w.frames));
    }
  }
  // Driven by the pinned fields, so a file may pin a few of them, such as BodyTemp alone. Fields
  // that exist only in the actual state are not reported.
  for (const auto& [field, value] : expected.state) {
    std::string got = "(missing)";
    for (const auto& [f, v] : actual.state) {
      if (f == field) {
        got = v;
      }
    }
    compare(field, value, got);
  }
  compare("sound commands", expected.soundCommands, actual.soundCommands);
  compare("sound hash", expected.soundHash, actual.soundHash);
  return diff;
}

}  // namespace sorvane::sim
