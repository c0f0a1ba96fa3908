// The one text format of input scripts and golden replays: seeds, input events, pinned results.
//
// A file is a list of lines; blank lines and lines starting with '#' are ignored. Words are
// separated by blanks. In this order:
//
//   sorvane-replay 1              the format and its version; always the first line
//   game-seed <n>                 the game's draws come from SeededRandomSource(n) ...
//   game-draws <count>            ... or from this list of R values (ScriptedRandomSource),
//   d <hex float> <hex float> ... given on the following "d" lines, 8 per line, in %a form
//   player <name> <seed>          how the inputs were made (random, bot, planner, script); only
//                                 informational, the inputs below are all a replay needs
//   games <n>                     the session closes once n games have been played (0: no limit)
//   max-frames <n>                the session stops after n run-loop frames (0: no limit)
//   input <when> <n> <event>      an input event, in the order the player gave them:
//       when frame <n>  given once the playfield has been refreshed n times, reaching the game at
//                       the next event processing (for a run-loop frame: its own step that
//                       handles window events)
//       when idle <n>   given while the program waits on the menu after n event processings
//       when pump <n>   given during the n-th event processing, reaching the game at the next
//       event           keydown <key> | keyup <key> | click <entry> | hover <entry> |
//                       hover-form | close;  key: left, right, space or a code like 0x41
//
// The pinned results follow, written by the recorder and compared by the replay test:
//
//   result frames <n>             run-loop frames of the whole session
//   result refreshes <n>          playfield refreshes (run-loop frames and the escape walk)
//   result clock <ms>             the virtual clock at the end: every pause of the game added up
//   result run <game> <try> <outcome> <distance> <frames>
//                                 one line per run, outcome one of escaped, frozen-by-cold,
//                                 frozen-by-icicle, exploded, stopped
//   result state <field> <value>  GameState fields at the end (doubles round-trip, %.17g)
//   result sound <count> <hash>   the number of sound commands and a hash of all of them (the
//                                 resource folder, which differs per session, left out)
//   result checksums <count>      per-frame checksums of what was shown, on the following "c"
//   c <first index> <hex> ...     lines, 16 per line: entry k covers the playfield, the progress
//                                 bar and the labels at refresh k and at every event
//                                 processing after it, up to the next refresh (entry 0: the
//                                 title and intro, before the first refresh)
//   result wait-checksums <count> one checksum per sleep of the game, in order, on the following
//   w <first index> <hex> ...     "w" lines, 16 per line: what the window showed during that
//                                 wait (playfield, progress bar, labels) and the wait's length,
//                                 so a wait that ends early or a text hidden too soon shows
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "toolkit/form_event.h"

namespace sorvane::sim {

enum class InputWhen { kFrame, kIdle, kPump };

struct ScriptedInput {
  InputWhen when = InputWhen::kFrame;
  int64_t at = 0;
  FormEvent event;
};

enum class Outcome { kEscaped, kFrozenByCold, kFrozenByIcicle, kExploded, kStopped };

struct RunResult {
  int game = 0;
  int attempt = 0;  // 1 for the run begun with Start, 2 for the continue
  Outcome outcome = Outcome::kStopped;
  int16_t distance = 0;
  int64_t frames = 0;

  bool operator==(const RunResult&) const = default;
};

struct ReplayResults {
  int64_t frames = 0;
  int64_t refreshes = 0;
  int64_t clockMs = 0;
  std::vector<RunResult> runs;
  std::vector<std::pair<std::string, std::string>> state;  // field name, value as text
  int64_t soundCommands = 0;
  uint64_t soundHash = 0;
  std::vector<uint32_t> checksums;
  std::vector<uint32_t> waitChecksums;
};

struct Replay {
  uint64_t gameSeed = 1;
  std::optional<std::vector<float>> gameDraws;  // replaces the seed when present
  std::string playerName = "script";
  uint64_t playerSeed = 0;
  int games = 0;
  int64_t maxFrames = 0;
  std::vector<ScriptedInput> inputs;
  std::optional<ReplayResults> expected;
  std::vector<std::string> comments;  // kept at the top when the file is rewritten
};

// Empty with a message in error (line number and reason) when the text is not a valid file.
std::optional<Replay> ParseReplay(const std::string& text, std::string& error);
std::string FormatReplay(const Replay& replay);

std::optional<Replay> ReadReplayFile(const std::string& path, std::string& error);
bool WriteReplayFile(const std::string& path, const Replay& replay, std::string& error);

const char* OutcomeName(Outcome outcome);  // "frozen-by-icicle"
const char* OutcomeText(Outcome outcome);  // "frozen by icicle"
std::optional<Outcome> ParseOutcome(const std::string& name);

std::string FormatEvent(const FormEvent& event);  // "keydown right"
std::string FormatInput(const ScriptedInput& input);

}  // namespace sorvane::sim
