// sorvane_sim: plays whole games headless at full speed, checks the invariants after every frame,
// and records, replays and refreshes golden replays.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/sim/bot.h"
#include "tests/sim/players.h"
#include "tests/sim/replay_format.h"
#include "tests/sim/session.h"

namespace sorvane::sim {
namespace {

// Turns the command line into an Options and plays sessions in one of three ways: from a replay or
// script file, over a range of seeds in search of an outcome, or once with the chosen player.
// Control goes from main through ParseArgs to Run; a bad command line ends with this text and
// status 2. Sessions pass through Play, which adds their counts to a Totals that Run reads for the
// end of the search, the run minimum, the summary and the exit status. Recording hands the config
// and result of the session just played to ReplayOf and then to Write.
constexpr const char* kUsage =
    "usage: sorvane_sim [--seed N] [--games N] [--player random|bot|explode-bot] "
    "[--player-seed N]\n"
    "                   [--max-frames N] [--script FILE] [--record FILE] [--refresh FILE]\n"
    "                   [--run-replays PREFIX]\n"
    "                   [--find OUTCOME[:TRY]] [--attempts N] [--min-runs N] [--quiet]\n"
    "  Plays whole games on the virtual clock and checks the game's invariants after every\n"
    "  frame; exits with status 1 at the first violation.\n"
    "  --seed N         seed of the game's random source (default 1)\n"
    "  --games N        games to play, a game being Start and its Continue (default 1; 0: no\n"
    "                   limit, then --max-frames ends the session)\n"
    "  --player P       random (default), bot (looks ahead to reach the exit), explode-bot\n"
    "  --player-seed N  seed of the random player (default derived from --seed)\n"
    "  --max-frames N   stop the session after N run-loop frames (default 10000000)\n"
    "  --script FILE    play the inputs of a script or replay file; its pinned results, if it\n"
    "                   has any, must come out the same\n"
    "  --record FILE    write the session as a replay: seeds, inputs and pinned results\n"
    "  --refresh FILE   replay FILE's inputs and rewrite its pinned results\n"
    "  --run-replays P  write the player's replay of every run, as the game keeps the best one\n"
    "                   in best.replay, to P-1.replay, P-2.replay, ...\n"
    "  --find O[:T]     try seeds from --seed on until a run (try T, if given) ends with outcome\n"
    "                   O (escaped, frozen-by-cold, frozen-by-icicle, exploded); with --record,\n"
    "                   records that session\n"
    "  --attempts N     seeds --find tries (default 100)\n"
    "  --min-runs N     fail unless the sessions played at least N runs\n"
    "  --bot-beam N, --bot-depth N\n"
    "                   the bot's search: sequences kept per step (10), steps of 4 frames (10)\n"
    "  --note TEXT      a comment line for the top of a recorded replay\n"
    "  --quiet          no line per game\n"
    "  --trace A[:B]    print the figure, keys and temperature after frames A to B\n";

// Defaults double as "not given": an empty path switches its feature off, findTry 0 accepts any
// try, and a negative traceFrom leaves the frame callback unset. Run tests these values, so a new
// default must stay outside the useful range.
struct Options {
  uint64_t seed = 1;
  // Left unset when the option is absent, so that PlayerSeed can tell a chosen 0 from no choice.
  std::optional<uint64_t> playerSeed;
  int games = 1;
  std::string player = "random";
  int64_t maxFrames = 10'000'000;
  std::string script;
  std::string record;
  std::string refresh;
  std::string runReplays;
  std::optional<Outcome> find;
  int findTry = 0;
  int attempts = 100;
  int minRuns = 0;
  bool quiet = false;
  int botBeam = 10;
  int botDepth = 10;
  int64_t traceFrom = -1;
  int64_t traceTo = -1;
  std::string note;
  std::string commandLine;  // kept as a comment in a recorded replay
};

std::optional<Options> ParseArgs(int argc, char** argv) {
  Options o;
  std::vector<std::string> args(argv + 1, argv + argc);
  // The command line, but for the note, which stands on a comment line of its own.
  o.commandLine = "sorvane_sim";
  for (size_t i = 0; i < args.size(); ++i) {
    // Skips the option and its value; the loop's own ++i then moves on to the next option.
    if (args[i] == "--note") {
      ++i;
      continue;
    }
    o.commandLine += " " + args[i];
  }
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Moves i on to the word after the option, so the outer loop does not read that word as an
    // option. The reference a stays bound to the option's own element. With no word left it
    // returns nothing and i stays put.
    auto value = [&]() -> std::optional<std::string> {
      if (i + 1 >= args.size()) {
        return std::nullopt;
      }
      return args[++i];
    };
    // Accepts a whole non-negative decimal number: 12x leaves end at the x and -3 is below zero,
    // so both give nothing. An empty word needs its own test because strtoll then leaves end on
    // the terminator, just as after a good number.
    auto number = [&]() -> std::optional<long long> {
      const std::optional<std::string> v = value();
      if (!v) {
        return std::nullopt;
      }
      char* end = nullptr;
      const long long n = std::strtoll(v->c_str(), &end, 10);
      if (v->empty() || *end != '\0' || n < 0) {
        return std::nullopt;
      }
      return n;
    };
    std::optional<long long> n;
    std::optional<std::string> text;
    // In this chain a value is fetched only after the name has matched, since && stops at the
    // first false operand. A missing or malformed value makes the condition false, no later name
    // matches, and the final else rejects the command line.
    if (a == "--quiet") {
      o.quiet = true;
    } else if (a == "--trace" && (text = value())) {
      // A range such as 100:120 gives 100 and 120, as atoll stops reading at the colon; a lone 100
      // traces that one frame.
      const size_t colon = text->find(':');
      o.traceFrom = std::atoll(text->c_str());
      o.traceTo = colon == std::string::npos ? o.traceFrom : std::atoll(text->c_str() + colon + 1);
    } else if (a == "--seed" && (n = number())) {
      o.seed = static_cast<uint64_t>(*n);
    } else if (a == "--player-seed" && (n = number())) {
      o.playerSeed = static_cast<uint64_t>(*n);
    } else if (a == "--games" && (n = number())) {
      o.games = static_cast<int>(*n);
    } else if (a == "--max-frames" && (n = number())) {
      o.maxFrames = *n;
    } else if (a == "--bot-beam" && (n = number()) && *n > 0) {
      o.botBeam = static_cast<int>(*n);
    } else if (a == "--bot-depth" && (n = number()) && *n > 0) {
      o.botDepth = static_cast<int>(*n);
    } else if (a == "--attempts" && (n = number())) {
      o.attempts = static_cast<int>(*n);
    } else if (a == "--min-runs" && (n = number())) {
      o.minRuns = static_cast<int>(*n);
    } else if (a == "--player" && (text = value())) {
      o.player = *text;
      // Checked here because MakePlayer takes a name it does not know for the random player.
      if (o.player != "random" && o.player != "bot" && o.player != "explode-bot") {
        return std::nullopt;
      }
    } else if (a == "--script" && (text = value())) {
      o.script = *text;
    } else if (a == "--note" && (text = value())) {
      o.note = *text;
    } else if (a == "--record" && (text = value())) {
      o.record = *text;
    } else if (a == "--run-replays" && (text = value())) {
      o.runReplays = *text;
    } else if (a == "--refresh" && (text = value())) {
      o.refresh = *text;
    } else if (a == "--find" && (text = value())) {
      const size_t colon = text->find(':');
      // Without a colon the count is npos and substr takes the whole text. For exploded:2 the
      // colon is at index 8, which gives the outcome exploded and the try 2.
      o.find = ParseOutcome(text->substr(0, colon));
      if (!o.find) {
        return std::nullopt;
      }
      if (colon != std::string::npos) {
        o.findTry = std::atoi(text->c_str() + colon + 1);
      }
    } else {
      return std::nullopt;
    }
  }
  return o;
}

// A given player seed holds for all sessions; otherwise it follows from the game seed, 1 giving
// 7920 and 2 giving 15839, so the seeds tried by --find get different player seeds too. The
// arithmetic is unsigned and wraps on overflow. Changing the formula changes which games a given
// --seed plays with the random player.
uint64_t PlayerSeed(const Options& o, uint64_t seed) {
  return o.playerSeed ? *o.playerSeed : seed * 7919U + 1U;
}

// Builds a fresh player for one session, since the random player's source advances with each draw.
// The seed matters for that player alone; the bots take their beam and depth from the options
// instead.
std::unique_ptr<Player> MakePlayer(const Options& o, uint64_t playerSeed) {
  const std::string& name = o.player;
  if (name == "bot" || name == "explode-bot") {
    BotOptions options;
    options.goal = name == "bot" ? BotGoal::kEscape : BotGoal::kExplode;
    options.beam = o.botBeam;
    options.depth = o.botDepth;
    return MakeBot(options);
  }
  return std::make_unique<RandomPlayer>(playerSeed);
}

// Installed as the session's onGameEnd. Joins the runs of a game on one line, such as "game 1: try
// 1 exploded at 40 m (900 frames); try 2 ...", and prints "no run" for an empty list.
void PrintGame(int game, const std::vector<RunResult>& runs) {
  std::string line = "game " + std::to_string(game) + ":";
  for (size_t i = 0; i < runs.size(); ++i) {
    const RunResult& r = runs[i];
    line += (i == 0 ? " try " : "; try ") + std::to_string(r.attempt) + " " +
            OutcomeText(r.outcome) + " at " + std::to_string(r.distance) + " m (" +
            std::to_string(r.frames) + " frames)";
  }
  if (runs.empty()) {
    line += " no run";
  }
  std::cout << line << '\n';
}

// A dash holds the place of an unset key or direction, so a letter keeps its position within its
// group and two traces are easy to compare.
void PrintTrace(const Game& g, int64_t frame) {
  const GameState& s = g.state;
  std::printf(
      "frame %lld: x %d y %d phase %d anim %d facing %d keys %c%c%c free %c%c%c%c distance %d "
      "temp %.2f wall %.1f\n",
      static_cast<long long>(frame), s.PlayerX, s.PlayerY, s.JumpPhase, s.AnimFrame, s.Facing,
      s.Keys[kKeyLeft] == kTrue ? 'L' : '-', s.Keys[kKeyRight] == kTrue ? 'R' : '-',
      s.Keys[kKeyJump] == kTrue ? 'J' : '-', s.Free[kFreeUp] == kTrue ? 'u' : '-',
      s.Free[kFreeRight] == kTrue ? 'r' : '-', s.Free[kFreeDown] == kTrue ? 'd' : '-',
      s.Free[kFreeLeft] == kTrue ? 'l' : '-', s.Distance, s.BodyTemp, s.WallTemp);
}

// Sessions run so far, for the summary line.
struct Totals {
  int games = 0;
  int64_t frames = 0;
  int64_t runs = 0;
  // Anything above zero ends the --find loop and makes the exit status 1.
  int violations = 0;
};

// Runs a session and adds its counts to totals. Violations go to stderr, apart from the game lines
// and the summary on stdout; what they mean for the exit status is left to Run.
SessionResult Play(const SessionConfig& config, Player& player, Totals& totals) {
  SessionResult result = RunSession(config, player);
  totals.games += result.games;
  totals.frames += result.frames;
  totals.runs += static_cast<int64_t>(result.runs.size());
  totals.violations += static_cast<int>(result.violations.size());
  for (const std::string& v : result.violations) {
    std::cerr << "violation: " << v << '\n';
  }
  return result;
}

// One fitting run is enough. A wantedTry of 0 accepts any attempt, while 2 accepts the outcome
// only on the second one.
bool Matches(const SessionResult& result, Outcome wanted, int wantedTry) {
  return std::any_of(result.runs.begin(), result.runs.end(), [&](const RunResult& run) {
    return run.outcome == wanted && (wantedTry == 0 || run.attempt == wantedTry);
  });
}

// config must be the one the session was played with: its seed or draws and its limits are stored
// beside the inputs, and a replay under other limits could end at another frame.
Replay ReplayOf(const Options& o, const SessionConfig& config, const std::string& player,
                uint64_t playerSeed, const SessionResult& result) {
  Replay replay;
  // The "# " prefix makes the reader take the line for a comment. Both comment lines end up above
  // the header, where ParseReplay collects them, so a later refresh keeps them.
  if (!o.note.empty()) {
    replay.comments.push_back("# " + o.note);
  }
  replay.comments.push_back("# recorded with: " + o.commandLine);
  replay.gameSeed = config.gameSeed;
  replay.gameDraws = config.gameDraws;
  replay.playerName = player;
  replay.playerSeed = playerSeed;
  replay.games = config.games;
  replay.maxFrames = config.maxFrames;
  replay.inputs = result.inputs;
  replay.expected = result.results;
  return replay;
}

bool Write(const std::string& path, const Replay& replay) {
  std::string error;
  if (!WriteReplayFile(path, replay, error)) {
    std::cerr << "sorvane_sim: " << error << '\n';
    return false;
  }
  return true;
}

// Picks the mode in a fixed order: a replay or script file first, then --find, then a plain
// session. ok records failures other than violations, which are counted in totals.
int Run(const Options& o) {
  Totals totals;
  // A monotonic clock, so a change of the system time during the play cannot distort the measured
  // seconds.
  const auto start = std::chrono::steady_clock::now();
  bool ok = true;

  SessionConfig config;
  config.gameSeed = o.seed;
  config.games = o.games;
  config.maxFrames = o.maxFrames;
  if (!o.quiet) {
    config.onGameEnd = PrintGame;
  }
  int runsWritten = 0;
  if (!o.runReplays.empty()) {
    // Captures ok and runsWritten by reference, which holds because the sessions end before Run
    // returns. The counter goes on across games and sessions, so files are numbered 1, 2, 3
    // whichever game a run belongs to. A failed write does not stop the play.
    config.onRunRecorded = [&](const RunReplay& replay, bool /*setsBest*/,
                               const std::vector<uint32_t>& /*shown*/) {
      const std::string path = o.runReplays + "-" + std::to_string(++runsWritten) + ".replay";
      std::ofstream out(path, std::ios::binary);
      // The flush pushes the buffered text out, so a full disk shows up here instead of passing
      // unseen in the destructor.
      if (!(out << FormatRunReplay(replay)) || !out.flush()) {
        std::cerr << "sorvane_sim: cannot write " << path << '\n';
        ok = false;
      }
    };
  }
  if (o.traceFrom >= 0) {
    config.onFrame = [&o](const Game& g, int64_t frame) {
      // Both ends count: 100:120 prints 21 lines if the session gets that far.
      if (frame >= o.traceFrom && frame <= o.traceTo) {
        PrintTrace(g, frame);
      }
    };
  }

  // --refresh wins when both files are given.
  const std::string replayPath = !o.refresh.empty() ? o.refresh : o.script;
  if (!replayPath.empty()) {
    std::string error;
    std::optional<Replay> replay = ReadReplayFile(replayPath, error);
    if (!replay) {
      std::cerr << "sorvane_sim: " << error << '\n';
      return 2;
    }
    // Seeds and limits come from the file, so --seed, --games and --max-frames do not affect this
    // session; the printing callbacks are carried over by hand.
    SessionConfig fromFile = ConfigOf(*replay);
    fromFile.onGameEnd = config.onGameEnd;
    fromFile.onFrame = config.onFrame;
    // Checksums are wanted when they will be written out, by --refresh or --record, or when the
    // file pins some to compare with.
    fromFile.checksums = !o.refresh.empty() || !o.record.empty() ||
                         (replay->expected && !replay->expected->checksums.empty());
    // Takes its own copy of the inputs, grouped by kind of hook, so replay may be changed after
    // the session.
    ScriptPlayer player(replay->inputs);
    const SessionResult result = Play(fromFile, player, totals);
    if (!o.refresh.empty()) {
      // Replaces the pinned results alone; the comments above the header, the seeds, limits and
      // inputs go back as they were read.
      replay->expected = result.results;
      // The && keeps a session with violations from overwriting the file.
      ok = result.violations.empty() && Write(o.refresh, *replay);
    } else if (replay->expected) {
      for (const std::string& d : CompareResults(*replay->expected, result.results)) {
        std::cerr << "differs from " << replayPath << ": " << d << '\n';
        ok = false;
      }
    }
    if (!o.record.empty()) {
      // Write stands before && ok so that the file is written even after a mismatch, while the
      // earlier failure still counts. The player seed is 0 because ScriptPlayer draws nothing at
      // random.
      ok = Write(o.record, ReplayOf(o, fromFile, "script", 0, result)) && ok;
    }
  } else if (o.find) {
    bool found = false;
    // With --seed 5 and --attempts 3 this tries 5, 6 and 7. A violation ends the search as well,
    // because the tries share totals.
    for (int a = 0; a < o.attempts && !found && totals.violations == 0; ++a) {
      config.gameSeed = o.seed + static_cast<uint64_t>(a);
      // The search looks at outcomes alone, so checksums stay off until a session is to be
      // recorded.
      config.checksums = false;
      std::unique_ptr<Player> player = MakePlayer(o, PlayerSeed(o, config.gameSeed));
      const SessionResult result = Play(config, *player, totals);
      found = Matches(result, *o.find, o.findTry);
      if (found) {
        std::cout << "found: seed " << config.gameSeed << '\n';
        if (!o.record.empty()) {
          // Played again from the start with the checksums on; the game is deterministic.
          config.checksums = true;
          // The lines of these games were already printed in the first playing.
          config.onGameEnd = nullptr;
          // The first player cannot be used again: a random source has moved on by now, and the
          // second session must make the same choices from the start.
          std::unique_ptr<Player> again = MakePlayer(o, PlayerSeed(o, config.gameSeed));
          // A separate Totals keeps the second playing out of the frame, run and violation counts.
          Totals ignored;
          const SessionResult recorded = Play(config, *again, ignored);
          ok = Write(o.record,
                     ReplayOf(o, config, o.player, PlayerSeed(o, config.gameSeed), recorded));
        }
      }
    }
    if (!found) {
      std::cout << "not found in " << o.attempts << " seeds\n";
      ok = false;
    }
  } else {
    config.checksums = !o.record.empty();
    std::unique_ptr<Player> player = MakePlayer(o, PlayerSeed(o, o.seed));
    const SessionResult result = Play(config, *player, totals);
    if (!o.record.empty()) {
      ok = Write(o.record, ReplayOf(o, config, o.player, PlayerSeed(o, o.seed), result));
    }
  }

  // Counts the runs of all sessions, including the tries of --find. With the default of 0 the test
  // cannot fail.
  if (totals.runs < o.minRuns) {
    std::cerr << "sorvane_sim: " << totals.runs << " runs played, fewer than --min-runs "
              << o.minRuns << '\n';
    ok = false;
  }

  // Covers reading and writing files as well as the play, so fps is a little below the pure speed
  // of the game.
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const auto fps =
      static_cast<long long>(seconds > 0.0 ? static_cast<double>(totals.frames) / seconds : 0.0);
  std::printf("summary games=%d frames=%lld seconds=%.3f fps=%lld violations=%d\n", totals.games,
              static_cast<long long>(totals.frames), seconds, fps, totals.violations);
  // The conditional binds last: status 0 needs both ok and a violation count of zero.
  return ok && totals.violations == 0 ? 0 : 1;
}

}  // namespace
}  // namespace sorvane::sim

// Status 2 sets unusable arguments apart from the 1 of a failed check, so a calling script can
// tell them from each other.
int main(int argc, char** argv) {
  const std::optional<sorvane::sim::Options> options = sorvane::sim::ParseArgs(argc, argv);
  if (!options) {
    std::cerr << sorvane::sim::kUsage;
    return 2;
  }
  return sorvane::sim::Run(*options);
}
