// The simulator's own parts: every invariant fires on the fault it is for and stays quiet on a
// real game, the replay format reads back what it writes, and a written script plays a game.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "game/run.h"
#include "tests/harness/headless_platform.h"
#include "tests/sim/invariants.h"
#include "tests/sim/players.h"
#include "tests/sim/replay_format.h"
#include "tests/sim/session.h"

namespace sorvane::sim {
namespace {

using testing::HeadlessGame;

// Readable test names for the rows of a table, made from what each row says.
template <class Row>
std::string RowName(const ::testing::TestParamInfo<Row>& info) {
  // GoogleTest wants parameter names of letters and digits that are unique within the suite.
  // "Free(0) written" becomes "Free0Written", so two rows that differ in punctuation alone would
  // clash.
  std::string name;
  bool upper = true;
  // The casts below are needed because the character functions are undefined for negative values,
  // which a plain char can hold.
  for (const char c : std::string(info.param.what)) {
    if (std::isalnum(static_cast<unsigned char>(c)) != 0) {
      name += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
      upper = false;
    } else {
      upper = true;
    }
  }
  return name;
}

// A plain substring search over the reports: one line containing the text is enough, and the
// wording around it may change without breaking the tables.
bool Mentions(const Violations& v, const std::string& text) {
  return std::any_of(v.begin(), v.end(), [&text](const std::string& line) {
    return line.find(text) != std::string::npos;
  });
}

// Puts each report on a line of its own and gives an empty string for none, so it can be appended
// to a failure message as it is.
std::string Joined(const Violations& v) {
  std::string all;
  for (const std::string& line : v) {
    all += "\n  " + line;
  }
  return all;
}

// A real run some way in: frames played with the figure walking right, so the icicles and the
// counters are those of a live game.
struct LiveRun {
  // The same steps as in the game: start-up, preparing the run, then frames. The right key is set
  // after PrepareRun, directly in the state, and stays down because no event releases it.
  LiveRun() {
    h.Load();
    PrepareRun(g, 0);
    g.state.Keys[kKeyRight] = kTrue;
    for (int i = 0; i < kFrames; ++i) {
      RunFrame(g, counters);
    }
  }
  // Also handed to CheckBetweenFrames as the frame number, so the frame counter and the length of
  // the run fit together.
  static constexpr int kFrames = 120;
  // A fixed seed gives every test the same icicles and counters. h has to stand before g, which
  // refers into it.
  HeadlessGame h{5};
  Game& g = h.game;
  FrameCounters counters;
};

// An icicle that the rules allow: falling, full length, even Y.
Icicle Falling(int16_t x) {
  // The rows below change one or two fields of this icicle. Everything else has to stay valid, or
  // a row would be reported for the wrong reason.
  Icicle c;
  c.X = x;
  c.Y = 40;
  c.Length = 30;
  c.TargetLength = 30;
  c.Phase = 1;
  c.HalfWidth = 3;
  c.Active = kTrue;
  return c;
}

struct StateFault {
  const char* what;
  // Changes the state of a LiveRun in place, after that state has been found in order.
  std::function<void(GameState&)> corrupt;
  const char* reported;  // nullptr: the change is within the rules and nothing is reported
};
// The row by its words in the test listing, not its bytes.
void PrintTo(const StateFault& row, std::ostream* os) { *os << row.what; }

// Without members: the suite exists to carry the table row as its parameter.
class StateInvariant : public ::testing::TestWithParam<StateFault> {};

TEST_P(StateInvariant, ReportsTheFaultAndNothingElse) {
  LiveRun run;
  Violations before;
  // The run is checked untouched first. If the live state already broke a rule, a later report
  // could not be put down to the row's change, so the test ends at the assertion.
  CheckState(run.g.state, before);
  ASSERT_TRUE(before.empty()) << Joined(before);

  GetParam().corrupt(run.g.state);
  Violations after;
  CheckState(run.g.state, after);
  // Rows without a text are the other side of a limit: they make sure that a rule is not stricter
  // than the game.
  if (GetParam().reported == nullptr) {
    EXPECT_TRUE(after.empty()) << GetParam().what << Joined(after);
  } else {
    EXPECT_TRUE(Mentions(after, GetParam().reported))
        << GetParam().what << ": expected a report of " << GetParam().reported << Joined(after);
  }
}

// Several rows stand just outside a limit, such as Distance 6001 and -1 or PlayerX 281. Others
// come in pairs: an icicle in slot 70 is a fault, the same one in slot 69 is not.
const StateFault kStateFaults[] = {
    {"RunOver holds 1", [](GameState& s) { s.RunOver = 1; }, "RunOver is 1"},
    {"a Free flag holds 5", [](GameState& s) { s.Free[2] = 5; }, "Free(2)"},
    {"a key flag holds 1", [](GameState& s) { s.Keys[3] = 1; }, "Keys(3)"},
    {"Free(0) written", [](GameState& s) { s.Free[0] = kTrue; }, "Free(0)"},
    {"HintShown holds 2", [](GameState& s) { s.HintShown = 2; }, "HintShown"},
    {"Distance past the exit", [](GameState& s) { s.Distance = 6001; }, "Distance is 6001"},
    {"Distance below 0", [](GameState& s) { s.Distance = -1; }, "Distance is -1"},
    {"three tries", [](GameState& s) { s.TriesLeft = 3; }, "TriesLeft"},
    {"a high score past the exit", [](GameState& s) { s.HighScore = 6001; }, "HighScore"},
    {"BodyTemp NaN", [](GameState& s) { s.BodyTemp = std::numeric_limits<double>::quiet_NaN(); },
     "BodyTemp is not finite"},
    {"PlayerX past the scroll margin", [](GameState& s) { s.PlayerX = 281; }, "PlayerX is 281"},
    {"PlayerX left of the edge", [](GameState& s) { s.PlayerX = -2; }, "PlayerX is -2"},
    {"PlayerX at 305 before the exit", [](GameState& s) { s.PlayerX = 305; }, "PlayerX is 305"},
    {"PlayerX at 305 after the walk out",
     [](GameState& s) {
       // The row above has the same PlayerX without the distance and is a fault, so the two
       // together show that 305 depends on having reached 6000.
       s.PlayerX = 305;
       s.Distance = 6000;
     },
     nullptr},
    {"PlayerY below the floor", [](GameState& s) { s.PlayerY = 177; }, "PlayerY is 177"},
    {"PlayerY above the field in mid-field",
     [](GameState& s) {
       // PlayerX is set as well, because the next row shows that a negative Y is allowed on the
       // left edge. Here the figure has to stand clearly away from it.
       s.PlayerX = 100;
       s.PlayerY = -3;
     },
     "PlayerY is -3"},
    {"PlayerY above the field on the left edge",
     [](GameState& s) {
       // At X -1 even a Y of -40 passes this check. How high the figure can have climbed depends
       // on the number of frames and is tested in the BetweenFrames table.
       s.PlayerX = -1;
       s.PlayerY = -40;
     },
     nullptr},
    {"AnimFrame 2", [](GameState& s) { s.AnimFrame = 2; }, "AnimFrame"},
    {"Facing 0 in a run", [](GameState& s) { s.Facing = 0; }, "Facing"},
    {"JumpPhase wrapped round", [](GameState& s) { s.JumpPhase = -32768; }, "JumpPhase"},
    {"an icicle in slot 70", [](GameState& s) { s.Icicles[70] = Falling(100); }, "slot 70"},
    {"an icicle in slot 69", [](GameState& s) { s.Icicles[69] = Falling(100); }, nullptr},
    {"Icicles(0) written", [](GameState& s) { s.Icicles[0].X = 1; }, "Icicles(0)"},
    {"longer than its target",
     [](GameState& s) {
       // One more than the target of 30, the smallest step that breaks the rule.
       s.Icicles[5] = Falling(100);
       s.Icicles[5].Length = 31;
     },
     "Icicles(5).Length"},
    {"a target of 71",
     [](GameState& s) {
       // The length is raised together with the target. It still equals its target, so the
       // target's own range is the rule that is broken.
       s.Icicles[5] = Falling(100);
       s.Icicles[5].TargetLength = 71;
       s.Icicles[5].Length = 71;
     },
     "Icicles(5).TargetLength"},
    {"phase 3",
     [](GameState& s) {
       // The rows here use phase 0 for growing, 1 for falling and 2 for sinking; 3 is the first
       // value beyond them.
       s.Icicles[5] = Falling(100);
       s.Icicles[5].Phase = 3;
     },
     "Icicles(5).Phase"},
    {"half width 5",
     [](GameState& s) {
       s.Icicles[5] = Falling(100);
       s.Icicles[5].HalfWidth = 5;
     },
     "Icicles(5).HalfWidth"},
    {"Active holds 1",
     [](GameState& s) {
       // A flag has to hold kTrue or kFalse exactly. 1 would count as true in a C++ condition,
       // which is why it is worth a row.
       s.Icicles[5] = Falling(100);
       s.Icicles[5].Active = 1;
     },
     "Icicles(5).Active"},
    {"a falling icicle at an odd Y",
     [](GameState& s) {
       // One off the valid Y of 40, so that nothing but the parity is wrong.
       s.Icicles[5] = Falling(100);
       s.Icicles[5].Y = 41;
     },
     "falls with Y 41"},
    {"a growing icicle off the ceiling",
     [](GameState& s) {
       // The length is cut to 10, below the target of 30, so the icicle looks like one still
       // growing and its Y of 40 is what does not fit.
       s.Icicles[5] = Falling(100);
       s.Icicles[5].Phase = 0;
       s.Icicles[5].Length = 10;
     },
     "grows with Y 40"},
    {"a sinking icicle whose tip is above the floor",
     [](GameState& s) {
       // The tip is at Y + Length = 40 + 30 = 70, still in mid-air, while sinking belongs to an
       // icicle that has reached the floor.
       s.Icicles[5] = Falling(100);
       s.Icicles[5].Phase = 2;
     },
     "sinks with Y 40"},
    {"an active icicle at the floor",
     [](GameState& s) {
       // Phase 2 lets the icicle be this low; what is wrong is that it is still active with its
       // top at the floor.
       s.Icicles[5] = Falling(100);
       s.Icicles[5].Phase = 2;
       s.Icicles[5].Y = 185;
     },
     "Icicles(5).Y"},
    {"an old icicle beyond the cull range", [](GameState& s) { s.Icicles[5] = Falling(-51); },
     "Icicles(5).X is -51"},
    {"a fresh spawn beyond the cull range",
     [](GameState& s) {
       // X -60 is further out than the -51 of the row before, but phase 0 with Y and length 0
       // marks an icicle that has only just appeared. It lies 80 to the left of the figure at 20.
       s.PlayerX = 20;
       s.Icicles[5] = Falling(-60);
       s.Icicles[5].Phase = 0;
       s.Icicles[5].Y = 0;
       s.Icicles[5].Length = 0;
     },
     nullptr},
    {"a hand warmer below its band",
     [](GameState& s) {
       // KairoX is put well inside the field, so the height is what gets reported.
       s.KairoActive = kTrue;
       s.KairoX = 200;
       s.KairoY = 131;
     },
     "KairoY"},
    {"a hand warmer past its expiry",
     [](GameState& s) {
       // The mirror of the row before: the height is now within the band and the X is one step too
       // far left.
       s.KairoActive = kTrue;
       s.KairoX = -17;
       s.KairoY = 128;
     },
     "KairoX is -17"},
    {"a wall warmer than melted", [](GameState& s) { s.WallTemp = 0.2; }, "WallTemp"},
    {"a wall colder than at the start", [](GameState& s) { s.WallTemp = -5.2; }, "WallTemp"},
    {"the key colour lost", [](GameState& s) { s.KairoKeyColor = 0; }, "KairoKeyColor"},
    {"StatusBuf grown", [](GameState& s) { s.StatusBuf += "x"; }, "StatusBuf"},
};

// ValuesIn copies the rows, and RowName turns what each says into the test's name in the listing.
INSTANTIATE_TEST_SUITE_P(Table, StateInvariant, ::testing::ValuesIn(kStateFaults),
                         RowName<StateFault>);

// The escape walk takes the figure along the floor from x 51 to 305, which a run frame never
// allows; anywhere else, or before the exit, is a fault.
TEST(StateInvariant, TheEscapeWalkHasItsOwnPlaceForTheFigure) {
  LiveRun run;
  GameState& s = run.g.state;
  s.Distance = 6000;
  s.PlayerY = 176;
  // Both ends of the walk and a place between them. 290 is used again below, where the same state
  // has to fail as a run frame.
  for (const int16_t x : {int16_t{51}, int16_t{290}, int16_t{305}}) {
    s.PlayerX = x;
    Violations walk;
    CheckState(s, walk, Moment::kEscapeWalk);
    EXPECT_TRUE(walk.empty()) << x << Joined(walk);
  }
  s.PlayerX = 290;
  Violations frame;
  // Without the third argument the state is judged as that of a run frame, so distance and
  // position are unchanged and only the moment differs.
  CheckState(s, frame);
  EXPECT_TRUE(Mentions(frame, "PlayerX is 290")) << Joined(frame);

  struct Place {
    int16_t distance, x, y;
  };
  // Each place misses one condition: X one below 51, X one above 305, Y one above the floor at
  // 176, and a distance one short of 6000.
  for (const Place p : {Place{6000, 50, 176}, Place{6000, 306, 176}, Place{6000, 200, 175},
                        Place{5999, 200, 176}}) {
    s.Distance = p.distance;
    s.PlayerX = p.x;
    s.PlayerY = p.y;
    Violations walk;
    CheckState(s, walk, Moment::kEscapeWalk);
    EXPECT_TRUE(Mentions(walk, "the escape walk shows the figure"))
        << p.distance << " " << p.x << " " << p.y << Joined(walk);
  }
}

struct FrameFault {
  const char* what;
  // Gets the run, its counters and the facts about the frame, because these rules compare the
  // three with one another.
  std::function<void(LiveRun&, FrameCounters&, FrameFacts&)> corrupt;
  const char* reported;
};
// The row by its words in the test listing, not its bytes.
void PrintTo(const FrameFault& row, std::ostream* os) { *os << row.what; }

class BetweenFrames : public ::testing::TestWithParam<FrameFault> {};

// Works like the state test above: clean first, then the row's change, then either silence or the
// named report.
TEST_P(BetweenFrames, ReportsTheFault) {
  LiveRun run;
  FrameFacts facts;
  facts.frameInRun = LiveRun::kFrames;
  facts.runGoesOn = true;
  // A copy that the row may change, passed to both checks in place of the run's own counters.
  FrameCounters counters = run.counters;
  Violations before;
  CheckBetweenFrames(run.g, counters, facts, before);
  ASSERT_TRUE(before.empty()) << Joined(before);

  GetParam().corrupt(run, counters, facts);
  Violations after;
  CheckBetweenFrames(run.g, counters, facts, after);
  if (GetParam().reported == nullptr) {
    EXPECT_TRUE(after.empty()) << GetParam().what << Joined(after);
  } else {
    EXPECT_TRUE(Mentions(after, GetParam().reported))
        << GetParam().what << ": expected a report of " << GetParam().reported << Joined(after);
  }
}

// Most rows set one value of a run that is said to go on. BodyTemp 29.99 or TriesLeft 0 would be
// right for a run that has ended, so these faults hang on facts.runGoesOn.
const FrameFault kFrameFaults[] = {
    {"FrameCount reached 50", [](LiveRun&, FrameCounters& c, FrameFacts&) { c.frameCount = 50; },
     "FrameCount is 50"},
    {"FrameCount out of step with the run",
     [](LiveRun&, FrameCounters& c, FrameFacts&) { c.frameCount = 3; }, "FrameCount is 3"},
    {"ScrollShift left set", [](LiveRun&, FrameCounters& c, FrameFacts&) { c.scrollShift = -1; },
     "ScrollShift"},
    {"colder than 30 in a run that goes on",
     [](LiveRun& r, FrameCounters&, FrameFacts&) { r.g.state.BodyTemp = 29.99; }, "below 30"},
    {"hotter than 45 with no hand warmer",
     [](LiveRun& r, FrameCounters&, FrameFacts&) { r.g.state.BodyTemp = 45.01; }, "above 45"},
    {"hotter than 45 after a hand warmer",
     [](LiveRun& r, FrameCounters&, FrameFacts& f) {
       // Warmer than 45 is allowed between a pickup and the next tick, so 47.0 with one pickup
       // passes, while 45.01 without one is reported in the row above.
       r.g.state.BodyTemp = 47.0;
       f.pickupsSinceTick = 1;
     },
     nullptr},
    {"RunOver in a run that goes on",
     [](LiveRun& r, FrameCounters&, FrameFacts&) { r.g.state.RunOver = kTrue; }, "RunOver"},
    {"no try left in a run that goes on",
     [](LiveRun& r, FrameCounters&, FrameFacts&) { r.g.state.TriesLeft = 0; }, "TriesLeft 0"},
    {"the menu shown during a run",
     [](LiveRun& r, FrameCounters&, FrameFacts&) { r.g.form.LStart(0).visible = true; },
     "menu entry"},
    {"a climb faster than the frames allow",
     [](LiveRun& r, FrameCounters&, FrameFacts&) {
       // X -1 is where a negative Y is allowed at all, which leaves the height reached in 120
       // frames as the fault.
       r.g.state.PlayerX = -1;
       r.g.state.PlayerY = -300;
     },
     "PlayerY is -300 after 120 frames"},
};

INSTANTIATE_TEST_SUITE_P(Table, BetweenFrames, ::testing::ValuesIn(kFrameFaults),
                         RowName<FrameFault>);

TEST(TraceCheck, FindsAPixelThatNoEraseRemoves) {
  LiveRun run;
  TraceCheck check;
  Violations clean;
  // The same checker is used again after the pixel is set, so its first look must not keep the
  // second from finding it.
  check.Check(run.g, clean);
  ASSERT_TRUE(clean.empty()) << Joined(clean);

  // Where nothing is drawn: far from the figure at the floor and above any icicle.
  run.g.form.Picture1.surface.SetPixel(3, 182, kBlue);
  Violations dirty;
  check.Check(run.g, dirty);
  EXPECT_TRUE(Mentions(dirty, "at (3, 182)")) << Joined(dirty);
}

TEST(MenuCheck, ContinueIsOfferedExactlyWhileATryIsLeft) {
  HeadlessGame h;
  h.Load();
  // After start-up no try is left, so the menu without the Continue entry is the right one.
  Violations title;
  CheckMenu(h.game, title);
  EXPECT_TRUE(title.empty()) << Joined(title);

  // The entry and its shape are shown together, so the fault is that Continue is offered at all,
  // not that half of it is missing.
  h.game.form.LStart(1).visible = true;
  h.game.form.Shape1(1).visible = true;
  Violations shown;
  CheckMenu(h.game, shown);
  EXPECT_TRUE(Mentions(shown, "Continue entry is shown with TriesLeft 0")) << Joined(shown);

  // The picture is unchanged. One try left is what turns the same menu from wrong to right.
  h.game.state.TriesLeft = 1;
  Violations offered;
  CheckMenu(h.game, offered);
  EXPECT_TRUE(offered.empty()) << Joined(offered);
}

struct SoundCase {
  const char* what;
  // Appended to what start-up really sent, so a row need not repeat the opens and the checker
  // meets the sequence from its beginning.
  std::vector<std::string> after;  // commands after the five opens
  const char* reported;            // nullptr: a sequence the game speaks
};
// The row by its words in the test listing, not its bytes.
void PrintTo(const SoundCase& row, std::ostream* os) { *os << row.what; }

class SoundVocabulary : public ::testing::TestWithParam<SoundCase> {};

TEST_P(SoundVocabulary, AcceptsWhatTheGameSaysAndReportsTheRest) {
  HeadlessGame h;
  h.Load();
  std::vector<std::string> commands = h.sound.commands;
  // If start-up sent a different number of commands, the rows would begin at another point of the
  // sequence, so the test stops here.
  ASSERT_EQ(commands.size(), 5U);
  commands.insert(commands.end(), GetParam().after.begin(), GetParam().after.end());
  SoundCommandCheck check(h.platform.resourceDir);
  Violations v;
  check.CheckNew(commands, v);
  // The accepted rows guard against a vocabulary that is too narrow, the others against one that
  // lets too much through.
  if (GetParam().reported == nullptr) {
    EXPECT_TRUE(v.empty()) << GetParam().what << Joined(v);
  } else {
    EXPECT_TRUE(Mentions(v, GetParam().reported))
        << GetParam().what << ": expected a report of " << GetParam().reported << Joined(v);
  }
}

// The cues are closed in the order ice, hot, freeze, bomb, ju-, so closing hot first is a fault. A
// seek counts for its own cue alone: after "seek hot", playing bomb is still a play without a
// seek.
const SoundCase kSoundCases[] = {
    {"the icicle cue", {"status ice mode", "seek ice to start", "play ice notify"}, nullptr},
    {"a pickup and a freeze",
     {"stop ice", "seek hot to start", "play hot notify", "stop ice", "stop ju-",
      "seek freeze to start", "play freeze notify"},
     nullptr},
    {"the shutdown",
     {"close ice", "close hot", "close freeze", "close bomb", "close ju-"},
     nullptr},
    {"a play without its seek", {"play hot notify"}, "plays without seeking"},
    {"a play after another cue's seek",
     {"seek hot to start", "play bomb notify"},
     "plays without seeking"},
    {"a stop of the hot cue", {"stop hot"}, "only the ice and ju- cues"},
    {"a query of another cue", {"status bomb mode"}, "only the ice cue"},
    {"a command that does not parse", {"fly ice"}, "does not parse"},
    {"an unknown cue", {"seek drum to start"}, "unknown cue"},
    {"a second open", {"open \"x\" alias ice"}, "opens out of turn"},
    {"closes out of order", {"close hot"}, "closes out of order"},
    {"a command after the closes",
     {"close ice", "close hot", "close freeze", "close bomb", "close ju-", "seek ice to start"},
     "after the cues were closed"},
};

INSTANTIATE_TEST_SUITE_P(Table, SoundVocabulary, ::testing::ValuesIn(kSoundCases),
                         RowName<SoundCase>);

TEST(SoundVocabulary, TheOpensNameTheSoundFilesOfTheResourceFolder) {
  HeadlessGame h;
  h.Load();
  // The commands are the real ones and only the expected folder is wrong. Each of the five opens
  // therefore gives one report, which shows that the path is compared and not just the alias.
  SoundCommandCheck wrongFolder(h.platform.resourceDir / "elsewhere");
  Violations v;
  wrongFolder.CheckNew(h.sound.commands, v);
  EXPECT_EQ(v.size(), 5U) << Joined(v);
  EXPECT_TRUE(Mentions(v, "opens out of turn or the wrong file")) << Joined(v);
}

// Every kind of line, every event and a draw list: what is written reads back the same.
constexpr const char* kEveryLine =
    "# made by hand\n"
    "sorvane-replay 1\n"
    "game-draws 3\n"
    "d 0x1p-1 0x1.8p-2 0x1.fffffep-1\n"
    "player random 42\n"
    "games 2\n"
    "max-frames 5000\n"
    "input idle 0 hover 0\n"
    "input idle 0 hover-form\n"
    "input idle 0 click 0\n"
    "input frame 1 keydown right\n"
    "input frame 7 keydown space\n"
    "input pump 30 keyup space\n"
    "input frame 9 keydown 0x41\n"
    "input frame 12 keyup left\n"
    "input frame 400 click 1\n"
    "input idle 900 close\n"
    "result frames 812\n"
    "result refreshes 812\n"
    "result clock 24240\n"
    "result run 1 1 frozen-by-icicle 120 400\n"
    "result run 1 2 frozen-by-cold 200 412\n"
    "result state BodyTemp 29.949999999999999\n"
    "result sound 57 00000000deadbeef\n"
    "result checksums 3\n"
    "c 0 00000001 89abcdef ffffffff\n";

TEST(ReplayFormat, ReadsBackWhatItWrites) {
  std::string error;
  const std::optional<Replay> replay = ParseReplay(kEveryLine, error);
  ASSERT_TRUE(replay.has_value()) << error;
  // The whole text is compared, so kEveryLine has to be in the writer's own order and number
  // format. The comment line at its top has to survive as well.
  EXPECT_EQ(FormatReplay(*replay), kEveryLine);
  ASSERT_TRUE(replay->gameDraws.has_value());
  // 0x1.fffffep-1 is the largest float below 1. The exact comparison shows that the hexadecimal
  // form loses no bit.
  EXPECT_EQ((*replay->gameDraws)[2], 0.99999994F);
  // Counts the input lines of the text; the indexes below follow their order, so index 5 is the
  // pump line and index 6 the key given as 0x41.
  EXPECT_EQ(replay->inputs.size(), 10U);
  EXPECT_EQ(replay->inputs[5].when, InputWhen::kPump);
  EXPECT_EQ(replay->inputs[6].event.key, 0x41);
  EXPECT_EQ(replay->expected->checksums[1], 0x89ABCDEFU);
}

struct BadFile {
  const char* what;
  const char* text;
  // A part of the message. Where it starts with a line number, counting begins at 1 with the
  // header line.
  const char* reported;
};
// The row by its words in the test listing, not its bytes.
void PrintTo(const BadFile& row, std::ostream* os) { *os << row.what; }

class ReplayFormatErrors : public ::testing::TestWithParam<BadFile> {};

TEST_P(ReplayFormatErrors, NameTheLineAndTheReason) {
  std::string error;
  // A bad file gives no replay at all rather than the part read so far, and the reason comes back
  // through error.
  EXPECT_FALSE(ParseReplay(GetParam().text, error).has_value());
  EXPECT_NE(error.find(GetParam().reported), std::string::npos) << error;
}

// The rows after the first two have a valid header, so the parser gets as far as the line with the
// mistake. Draws run from 0 up to but not including 1, which is why 1.0 is refused.
const BadFile kBadFiles[] = {
    {"a file of another kind", "game-seed 1\n", "line 1: not a replay file"},
    {"a later version", "sorvane-replay 2\n", "not a replay file"},
    {"a key press without its key", "sorvane-replay 1\ninput frame 3 keydown\n",
     "line 2: bad input line"},
    {"input at a time of no kind", "sorvane-replay 1\ninput later 3 keydown right\n",
     "line 2: bad input line"},
    {"a click on no entry", "sorvane-replay 1\ninput idle 0 click 2\n", "line 2: bad input line"},
    {"fewer draws than counted", "sorvane-replay 1\ngame-draws 2\nd 0x1p-1\n",
     "expected a line of draws"},
    {"a draw of one", "sorvane-replay 1\ngame-draws 1\nd 1.0\n", "from 0 up to 1"},
    {"checksums out of order", "sorvane-replay 1\nresult checksums 2\nc 1 00000000 00000000\n",
     "out of order"},
    {"a run that ends in no known way", "sorvane-replay 1\nresult run 1 1 melted 10 10\n",
     "bad run line"},
    {"an unknown line", "sorvane-replay 1\nwhatever\n", "line 2: unknown line whatever"},
};

INSTANTIATE_TEST_SUITE_P(Table, ReplayFormatErrors, ::testing::ValuesIn(kBadFiles),
                         RowName<BadFile>);

// A script written by hand, with rough counts: one run per idle wait, then the close it asks for.
TEST(ScriptPlayer, AWrittenScriptPlaysAWholeGameOfTwoTries) {
  std::string error;
  const std::optional<Replay> script = ParseReplay(
      "sorvane-replay 1\n"
      "game-seed 3\n"
      "input idle 0 click 0\n"
      "input frame 100 keydown right\n"
      "input idle 0 click 1\n"
      "input idle 0 close\n",
      error);
  ASSERT_TRUE(script.has_value()) << error;
  ScriptPlayer player(script->inputs);
  // ConfigOf takes seed and limits from the script, and the player gives its inputs, so the
  // session needs nothing else.
  const SessionResult result = RunSession(ConfigOf(*script), player);
  EXPECT_TRUE(result.violations.empty()) << Joined(result.violations);
  // An assertion rather than an expectation, because the lines below index both runs.
  ASSERT_EQ(result.runs.size(), 2U);
  EXPECT_EQ(result.runs[0].attempt, 1);
  EXPECT_EQ(result.runs[1].attempt, 2);
  EXPECT_EQ(result.runs[1].game, 1);
  // The right arrow went down in the first run and stays held into the continue.
  EXPECT_GT(result.runs[1].distance, result.runs[0].distance);
  // The click on entry 1 came with a try left, so it continued the game and did not count as a new
  // one.
  EXPECT_EQ(result.games, 1);
}

// The session's own limits: at a frame limit the window is closed in the run it falls in, and
// with the games played it is closed rather than a new game started.
TEST(Session, StopsAtTheFrameLimitAndAfterTheLastGame) {
  SessionConfig limited;
  limited.gameSeed = 4;
  // No limit on games, so the frame limit is the one under test and has to end the session by
  // itself.
  limited.games = 0;
  limited.maxFrames = 3000;
  RandomPlayer player(9);
  const SessionResult stopped = RunSession(limited, player);
  EXPECT_TRUE(stopped.violations.empty()) << Joined(stopped.violations);
  // Exact, because the close is requested at the end of frame 3000 and the session reports a
  // violation if another frame completes.
  EXPECT_EQ(stopped.frames, 3000);
  ASSERT_FALSE(stopped.runs.empty());
  // The last run was still live when the window closed, so Run() entered it as stopped.
  EXPECT_EQ(stopped.runs.back().outcome, Outcome::kStopped);

  SessionConfig twoGames;
  twoGames.gameSeed = 4;
  twoGames.games = 2;
  // A new player with the same seed, since the first has used up part of its random sequence.
  RandomPlayer again(9);
  const SessionResult played = RunSession(twoGames, again);
  EXPECT_TRUE(played.violations.empty()) << Joined(played.violations);
  EXPECT_EQ(played.games, 2);
  ASSERT_FALSE(played.inputs.empty());
  // The session itself turns the end of the last game into a close and records it like an event of
  // the player, so it is the last input in the list.
  EXPECT_EQ(played.inputs.back().event.kind, FormEvent::Kind::kUnload);
  // That close is given at the menu, where no run is live, so every run has to have reached an
  // ending of its own.
  for (const RunResult& run : played.runs) {
    EXPECT_NE(run.outcome, Outcome::kStopped);
  }
}

}  // namespace
}  // namespace sorvane::sim
