// The replay of one run, as the player keeps, copies and shares it: the state the run started
// from, its input with the event processing each event reached the game in, its draws, and the
// distance it claims.
//
// A text file of lines, in this order (numbers decimal, doubles as %.17g):
//
//   sorvane-run-replay 2          the format and its version; always the first line
//   game <version>                the game that recorded it ("1.05"); another plays differently
//   distance <m>                  the distance the run claims
//   language ja|en                the options the game ran with
//   reduced-flashing 0|1
//   entry 0|1                     the menu entry whose click started the run
//   state <field> <value>         each GameState field a run start carries over, in a fixed order
//   entries <4 hex colours>       the menu entries' frame and text colours: Start's, Continue's
//   inputs <count>                the events, in order, on the following "i" lines, each as the
//   i <after><code> ...           event processings since the one before (the first: since the
//                                 run's first) and its code (FormatFormEventCode): "0R 228S 16l"
//   values <count> <bits>         the outcomes of the run's draws, packed (see DrawRecord), in
//   v <base64>                    base64 on the following "v" lines
//   chances <hits> <k> <bits>     the chance draws: the misses before each hit and after the
//   c <base64>                    last one, hits + 1 Rice codes of parameter k (see BitWriter),
//                                 packed in bits, in base64 on the following "c" lines
//   end
//
// The first version, still read, has "input <fetch> <event>" lines in place of the "inputs"
// and "i" lines (fetch counted from 1, the event as "keydown right", "click 0"), and a line
// "chances <hits>" followed by "c <misses> ..." lines of the hits + 1 counts in decimal.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "game/game.h"
#include "toolkit/color.h"
#include "toolkit/form_event.h"
#include "toolkit/run_draws.h"

namespace sorvane {

// Bounds that keep a hostile file from costing more than a long run does: the longest run
// to the exit takes about a tenth of the size and the events.
constexpr size_t kReplayMaxBytes = size_t{1} << 20U;
constexpr size_t kReplayMaxInputs = 100000;
constexpr const char* kBestReplayFileName = "best.replay";

struct RecordedInput {
  uint64_t fetch = 0;  // the run's event processing it reached the game in, from 1
  FormEvent event;

  bool operator==(const RecordedInput&) const = default;
};

struct RunReplay {
  std::string gameVersion;
  int16_t distance = 0;  // claimed
  GameOptions options;
  int entry = 0;
  GameState start;  // the fields a run start carries over; the rest as a fresh start-up has them
  std::array<Color, 4> entryColours{};  // Shape1(0) frame, LStart(0) text, Shape1(1), LStart(1)
  std::vector<RecordedInput> inputs;
  DrawRecord draws;
};

struct ParsedReplay {
  enum class Fault {
    kNone,
    kNotAReplay,    // not a replay file at all, or a damaged one
    kOtherVersion,  // a replay of another format version
  };
  Fault fault = Fault::kNone;
  std::string error;  // one line saying what is wrong, for kNotAReplay and kOtherVersion
  RunReplay replay;
};

ParsedReplay ParseRunReplay(std::string_view bytes);
std::string FormatRunReplay(const RunReplay& replay);

// The start fields of replay taken from a game about to start a run, and put back into one.
void KeepRunStart(const Game& g, int entry, RunReplay& replay);
void PutRunStart(const RunReplay& replay, Game& g);

}  // namespace sorvane
