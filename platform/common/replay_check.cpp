// Playing a replay's run again headless: a platform of virtual time that hands the recorded
// events over at their event processing, the recorded draws, and a store of memory.
#include "platform/common/replay_check.h"

#include <cstdio>
#include <stdexcept>
#include <utility>

#include "game/run.h"
#include "game/startup.h"
#include "platform/common/memory_score_store.h"
#include "platform/common/printable.h"
#include "toolkit/high_score_format.h"
#include "toolkit/run_draws.h"

namespace sorvane {
namespace {

// Ends a run played again that has gone past what a replay can hold.
struct RunAstray {
  // PlayReplayHeadless copies this into the result's astray, and CheckParsed adds it to the
  // verdict, so it is worded as part of a sentence.
  std::string why;
};

class SilentCues final : public SoundCues {
 public:
  // Whatever the command, the reply is an empty terminated string and the result 0, so a caller
  // that reads the buffer finds no leftover bytes.
  int SendString(const std::string& /*command*/, char* reply, int replyLen) override {
    if (reply != nullptr && replyLen > 0) {
      reply[0] = '\0';
    }
    return 0;
  }
};

// game_ refers to the caller's pointer, not to a game: the platform has to exist before the game
// built on it. While that pointer is null, as during start-up, the watch callbacks stay silent.
class ReplayPlatform final : public Platform {
 public:
  ReplayPlatform(const RunReplay& replay, const ReplayWatch& watch, const Game*& game)
      : feed_(replay), watch_(watch), game_(game) {}

  bool AllGiven() const { return feed_.AllGiven(); }
  int64_t NowMs() const { return nowMs_; }

  // No real waiting: the time asked for is just added up, so sleeps of 20, 20 and 15 ms move the
  // clock by 55 ms at once.
  bool Sleep(int ms) override {
    nowMs_ += ms;
    return false;
  }
  void PumpEvents() override {
    // Fetched before the watcher is told, so the events of this processing are already pending
    // when it looks at the game.
    feed_.Fetch();
    if (watch_.onFetch && game_ != nullptr) {
      watch_.onFetch(*game_);
    }
  }
  std::optional<FormEvent> NextEvent() override { return feed_.Next(); }
  // All input comes from the recording, so a real wait would have nothing to wake it; throwing
  // ends the playback instead.
  void WaitForEvents() override { throw RunAstray{"the run waits on the menu"}; }
  void Refresh() override {
    // The count includes start-up's refreshes. Number 250000 still passes and the next one throws,
    // which stops a run that would otherwise refresh for ever.
    if (++refreshes_ > kReplayMaxRefreshes) {
      throw RunAstray{"the run goes on longer than a replay can hold"};
    }
    if (watch_.onRefresh && game_ != nullptr) {
      watch_.onRefresh(*game_);
    }
  }
  void MessageBox(const std::string& /*text*/, const std::string& /*title*/) override {}
  std::filesystem::path ResourceDir() override { return {}; }
  std::filesystem::path DataDir() override { return {}; }
  ScoreStore& Scores() override { return scores_; }
  [[noreturn]] void EndProgram() override { throw RunAstray{"the window closes during the run"}; }

 private:
  RecordedInputFeed feed_;
  const ReplayWatch& watch_;
  const Game*& game_;
  MemoryScoreStore scores_;
  int64_t nowMs_ = 0;
  int64_t refreshes_ = 0;
};

// Keeps the distance the run scores.
class ScoreWatch final : public RunWatcher {
 public:
  void RunStarts(const Game& /*g*/, int /*index*/) override {}
  void EventsFetched() override {}
  void EventTaken(const FormEvent& /*event*/) override {}
  void RunScored(int16_t distance) override { scored = distance; }
  void RunEnded(const Game& /*g*/) override { ended = true; }

  // Empty until the run scores, which keeps a run without a score apart from one that scored 0 m.
  std::optional<int16_t> scored;
  bool ended = false;
};

std::string Metres(int16_t m) { return std::to_string(m) + " m"; }

}  // namespace

void RecordedInputFeed::Fetch() {
  // Counted before the comparison, so the first processing is number 1. With inputs at fetches 1,
  // 1 and 3, the first call queues two events, the second none and the third the last. The inputs
  // must be in fetch order, since the loop stops at the first later one.
  ++fetches_;
  while (next_ < replay_.inputs.size() && replay_.inputs[next_].fetch <= fetches_) {
    pending_.push_back(replay_.inputs[next_].event);
    ++next_;
  }
}

std::optional<FormEvent> RecordedInputFeed::Next() {
  // Events not taken stay queued for later calls, in their recorded order; none means that nothing
  // is pending now, not that the recording is used up.
  if (pending_.empty()) {
    return std::nullopt;
  }
  const FormEvent event = pending_.front();
  pending_.pop_front();
  return event;
}

void LoadReplayStart(Game& g, const RunReplay& replay) {
  g.options = replay.options;
  // The stored best as the run found it, so that start-up reads it without drawing noise.
  (void)g.platform.Scores().Replace(
      "sorvane.ini", kHighScoreReadLimit, [&replay](const StoredFile& /*stored*/) {
        return EncodeHighScore(std::to_string(replay.start.HighScore), 100, 100);
      });
  // The order matters: start-up reads the best stored just above, and PutRunStart comes last so
  // that start-up cannot overwrite the run's start state.
  FormLoad(g);
  PutRunStart(replay, g);
}

ReplayedRun PlayReplayHeadless(const RunReplay& replay, const ReplayWatch& watch) {
  ReplayedRun result;
  ReplayDraws random(replay.draws);
  random.onDraw = watch.onDraw;
  const Game* watched = nullptr;
  ReplayPlatform platform(replay, watch, watched);
  SilentCues sound;
  Game g(platform, sound, random);
  ScoreWatch score;
  int64_t startMs = 0;
  try {
    LoadReplayStart(g, replay);
    // Taken after start-up, so that start-up's sleeps do not count in playedMs.
    startMs = platform.NowMs();
    g.runWatcher = &score;
    // The watcher, the recorded draws and the watched pointer are all put in place after start-up
    // and before the run. Switched earlier, start-up would use up draws that belong to the run.
    random.Switch();
    watched = &g;
    PlayRun(g, replay.entry);
  } catch (const RunAstray& astray) {
    result.astray = astray.why;
  } catch (const ProgramExit&) {
    result.astray = "the program ends during the run";
  }
  // Filled in whether the run returned or was thrown out of, so a run that went astray still tells
  // how far it came.
  result.reached = score.scored;
  result.distance = g.state.Distance;
  result.ended = score.ended;
  result.playedMs = platform.NowMs() - startMs;
  // A reason that came by exception stands. Otherwise differing draws are looked for first, since
  // leftover draws or events may merely follow from them.
  if (result.astray.empty()) {
    if (random.Replayed().WentAstray()) {
      result.astray = "the run draws differently from the recording";
    } else if (!random.Replayed().AllGiven()) {
      result.astray = "the run ends with draws of the recording left over";
    } else if (!platform.AllGiven()) {
      result.astray = "events of the recording come after the run's end";
    }
  }
  // This says that the recording was used up exactly, not that the distance is the claimed one;
  // CheckParsed compares that.
  result.asRecorded = result.ended && result.astray.empty();
  return result;
}

namespace {

ReplayVerdict CheckParsed(const ParsedReplay& parsed, const ReplayWatch& watch) {
  ReplayVerdict verdict;
  if (parsed.fault == ParsedReplay::Fault::kNotAReplay) {
    verdict.status = kReplayNotAReplay;
    verdict.text = "not a replay: " + parsed.error;
    return verdict;
  }
  if (parsed.fault == ParsedReplay::Fault::kOtherVersion) {
    verdict.status = kReplayNotMatching;
    verdict.text = "does not match: " + parsed.error;
    return verdict;
  }
  const RunReplay& replay = parsed.replay;
  const std::string claim = "claims " + Metres(replay.distance);
  // Tested before playing: under another version the run could end elsewhere without the file
  // being false, so its outcome would prove nothing.
  if (replay.gameVersion != kVersion) {
    verdict.status = kReplayNotMatching;
    verdict.text = "does not match: " + claim + ", recorded by another version of the game (" +
                   replay.gameVersion + "; this is " + kVersion + ")";
    return verdict;
  }
  const ReplayedRun run = PlayReplayHeadless(replay, watch);
  verdict.reached = run.reached;
  const std::string reaches =
      run.reached ? "reaches " + Metres(*run.reached) : "scores no distance";
  // An empty reached equals no distance, so a run without a score fails even against a claim of 0
  // m. A claim of 812 m needs both a score of 812 and a recording used up exactly.
  if (run.asRecorded && run.reached == replay.distance) {
    verdict.status = kReplayGenuine;
    verdict.text = "genuine: the run " + reaches + ", as it claims";
    return verdict;
  }
  verdict.status = kReplayNotMatching;
  verdict.text = "does not match: the run " + reaches + " (stopped at " + Metres(run.distance) +
                 "), the file " + claim;
  if (!run.astray.empty()) {
    verdict.text += "; " + run.astray;
  }
  return verdict;
}

// Why a file as the store read it is no replay before its bytes are read; none for a regular
// file read whole.
std::optional<std::string> StoredFault(const StoredFile& stored) {
  switch (stored.kind) {
    case StoredFile::Kind::kMissing:
      return "not a replay: no such file";
    case StoredFile::Kind::kOther:
      return "not a replay: not a regular file (a folder, pipe or device)";
    case StoredFile::Kind::kRegular:
      break;
  }
  if (!stored.readable) {
    return "not a replay: the file cannot be read";
  }
  // A file cut off at the limit is refused here, so that its first part is not parsed as if it
  // were the whole.
  if (!stored.whole) {
    return "not a replay: larger than a replay can be (" + std::to_string(kReplayMaxBytes) +
           " bytes)";
  }
  return std::nullopt;
}

}  // namespace

ReplayVerdict CheckReplay(std::string_view bytes, const ReplayWatch& watch) {
  return CheckParsed(ParseRunReplay(bytes), watch);
}

ReplayVerdict CheckStoredReplay(const StoredFile& stored, const ReplayWatch& watch) {
  // Only the text is set, because a fresh verdict already has the status kReplayNotAReplay.
  if (std::optional<std::string> fault = StoredFault(stored)) {
    ReplayVerdict verdict;
    verdict.text = std::move(*fault);
    return verdict;
  }
  return CheckReplay(stored.bytes, watch);
}

int VerifyReplayFile(ScoreStore& store, const std::filesystem::path& file,
                     const std::string& name) {
  const ReplayVerdict verdict = CheckStoredReplay(store.Read(file, kReplayMaxBytes));
  // A replay that does not match is still an answer and goes to stdout; scripts tell it from a
  // genuine one by the status.
  std::FILE* out = verdict.status == kReplayNotAReplay ? stderr : stdout;
  std::fprintf(out, "%s: %s\n", Printable(name).c_str(), verdict.text.c_str());
  return verdict.status;
}

ReplayToWatch ReadReplayToWatch(ScoreStore& store, const std::filesystem::path& file,
                                const std::string& name) {
  return ReplayToWatchOf(store.Read(file, kReplayMaxBytes), name);
}

ReplayToWatch ReplayToWatchOf(const StoredFile& stored, const std::string& name) {
  ReplayVerdict verdict;
  ParsedReplay parsed;
  if (std::optional<std::string> fault = StoredFault(stored)) {
    verdict.text = std::move(*fault);
  } else {
    parsed = ParseRunReplay(stored.bytes);  // parsed once, for the check and the watching
    // The empty watch means that this checking run is played unseen; the caller shows the replay
    // afterwards.
    verdict = CheckParsed(parsed, {});
  }
  ReplayToWatch watch;
  watch.status = verdict.status;
  // Kept apart from status, which is the same for an absent file and an unreadable one, so that
  // the caller can word them differently.
  watch.missing = stored.kind == StoredFile::Kind::kMissing;
  if (verdict.status == kReplayGenuine) {
    // Moved out only now that the check, which reads parsed, is done. A genuine replay leaves
    // message empty, any other file leaves replay empty.
    watch.replay = std::move(parsed.replay);
  } else {
    watch.message = "sorvane: " + Printable(name) + ": " + verdict.text;
  }
  return watch;
}

}  // namespace sorvane
