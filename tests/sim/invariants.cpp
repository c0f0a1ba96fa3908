// The invariants: ranges the game's own rules keep, worked out from the procedures that write each
// field, so that a value outside them means a fault somewhere.
#include "tests/sim/invariants.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <optional>
#include <sstream>
#include <string_view>

#include "game/draw_player.h"
#include "game/ice_wall.h"
#include "game/icicles.h"
#include "game/kairo.h"
#include "toolkit/cue_command_parser.h"

namespace sorvane::sim {
namespace {

constexpr int16_t kFieldW = 300;
constexpr int16_t kFieldH = 185;
constexpr int16_t kExit = 6000;
constexpr int16_t kScrollX = kFieldW - 20;  // walking right never takes the figure further
constexpr int16_t kWalkStartX = 50;         // where the escape walk sets it down
constexpr int16_t kWalkedOutX = 305;        // where the escape walk leaves it
constexpr int16_t kFloorY = 176;
// A rise from the top of the field gets one step of at most 2 pixels before the probe, reading
// outside the bitmap, reports the ceiling and the fall begins. Only at PlayerX = -1, where the Up
// and Down passes both start outside the bitmap, the figure finds ground and ceiling everywhere:
// holding space there climbs the left edge 2 pixels a frame, out of the field at the top, and
// above it the Left and Right passes are blocked too, so it stays in that column.
constexpr int16_t kHighestY = -2;
constexpr int16_t kEdgeX = -1;
constexpr int kLastSlotUsed = 69;  // slots spawn below Distance / 100 + 10, at most 70
constexpr int kCullMargin = 50;
constexpr int kSpawnReach = 100;
constexpr double kFreezeBelow = 30.0;
constexpr double kExplodeAbove = 45.0;
constexpr double kWarmth = 3.0;
constexpr double kWallStart = -5.0;
// The wall melts in steps of 0.2 and is gone once WallTemp >= 0: the 25th step leaves 2e-15.
constexpr double kWallGone = 0.1;

template <class... Pieces>
void Fail(Violations& out, const Pieces&... pieces) {
  std::ostringstream text;
  (text << ... << pieces);
  out.push_back(text.str());
}

void CheckFlag(Flag f, std::string_view name, Violations& out) {
  if (f != kTrue && f != kFalse) {
    Fail(out, name, " is ", f, ", not a flag (0 or -1)");
  }
}

void CheckRange(int v, int lo, int hi, std::string_view name, Violations& out) {
  if (v < lo || v > hi) {
    Fail(out, name, " is ", v, ", outside ", lo, " to ", hi);
  }
}

void CheckFixedFields(const GameState& s, Violations& out) {
  struct Fixed {
    const char* name;
    int value;
    int expected;
  };
  const std::array<Fixed, 6> fixed = {{
      {"FieldW", s.FieldW, kFieldW},
      {"FieldH", s.FieldH, kFieldH},
      {"CharW", s.CharW, 5},
      {"CharH", s.CharH, 8},
      {"KairoW", s.KairoW, 16},
      {"KairoH", s.KairoH, 10},
  }};
  for (const Fixed& f : fixed) {
    if (f.value != f.expected) {
      Fail(out, f.name, " is ", f.value, ", not ", f.expected);
    }
  }
  if (s.KairoKeyColor != Rgb(255, 128, 64)) {
    Fail(out, "KairoKeyColor is ", s.KairoKeyColor, ", not the orange of the image");
  }
  if (s.StatusBuf.size() != 11) {
    Fail(out, "StatusBuf holds ", s.StatusBuf.size(), " characters, not 11");
  }
  if (s.CrLf != "\r\n") {
    Fail(out, "CrLf is not carriage return and line feed");
  }
}

void CheckFigure(const GameState& s, Moment moment, Violations& out) {
  if (moment == Moment::kEscapeWalk) {
    if (s.Distance < kExit || s.PlayerX < kWalkStartX + 1 || s.PlayerX > kWalkedOutX ||
        s.PlayerY != kFloorY) {
      Fail(out, "the escape walk shows the figure at (", s.PlayerX, ", ", s.PlayerY,
           ") at distance ", s.Distance, "; it walks the floor from x ", kWalkStartX + 1, " to ",
           kWalkedOutX, " past the exit");
    }
  } else {
    const bool walkedOut = s.Distance >= kExit && s.PlayerX == kWalkedOutX;
    if (!walkedOut && (s.PlayerX < -1 || s.PlayerX > kScrollX)) {
      Fail(out, "PlayerX is ", s.PlayerX, ", outside -1 to ", kScrollX,
           " (or 305 after the escape walk)");
    }
    if (s.PlayerY > kFloorY || (s.PlayerY < kHighestY && s.PlayerX != kEdgeX)) {
      Fail(out, "PlayerY is ", s.PlayerY, " at PlayerX ", s.PlayerX,
           "; the figure stays from -2 to ", kFloorY, " except when it climbs the left edge");
    }
  }
  CheckRange(s.AnimFrame, 0, 1, "AnimFrame", out);
  if (s.Facing != -1 && s.Facing != 1) {
    Fail(out, "Facing is ", s.Facing, ", not -1 or 1");
  }
  // The phase counts on through a fall and is carried into the next run, which begins with a fall
  // from the top, so it has no fixed bound; it must only never wrap round to negative.
  if (s.JumpPhase < 0) {
    Fail(out, "JumpPhase is ", s.JumpPhase, ", below 0");
  }
}

void CheckIcicle(const GameState& s, int i, Violations& out) {
  const Icicle& c = s.Icicles[static_cast<size_t>(i)];
  // Names are built only for a failure: this runs for 70 slots in every frame.
  const auto name = [i](const char* field) { return "Icicles(" + std::to_string(i) + ")" + field; };
  if (c.Active != kTrue && c.Active != kFalse) {
    CheckFlag(c.Active, name(".Active"), out);
  }
  if (c.Active != kTrue) {
    return;
  }
  if (i > kLastSlotUsed) {
    Fail(out, name(""), " is active; no icicle ever spawns in slot 70");
  }
  struct Field {
    const char* name;
    int value;
    int lo;
    int hi;
  };
  // Sinking ends exactly at the floor, where the slot is freed, so an active Y stays above it.
  const std::array<Field, 5> fields = {{
      {".TargetLength", c.TargetLength, 15, 70},
      {".HalfWidth", c.HalfWidth, 2, 4},
      {".Phase", c.Phase, 0, 2},
      {".Length", c.Length, 0, c.TargetLength},
      {".Y", c.Y, 0, s.FieldH - 1},
  }};
  for (const Field& f : fields) {
    if (f.value < f.lo || f.value > f.hi) {
      CheckRange(f.value, f.lo, f.hi, name(f.name), out);
    }
  }
  const int turnY = s.FieldH - c.Length + 10;  // falling turns to sinking once Y reaches it
  switch (c.Phase) {
    case 0:
      if (c.Y != 0 || c.Length >= c.TargetLength) {
        Fail(out, name(""), " grows with Y ", c.Y, " and Length ", c.Length, " of ", c.TargetLength,
             "; a growing icicle hangs at the ceiling, shorter than its target");
      }
      break;
    case 1:
      if (c.Length != c.TargetLength || c.Y % 2 != 0 || c.Y >= turnY) {
        Fail(out, name(""), " falls with Y ", c.Y, " and Length ", c.Length, " of ", c.TargetLength,
             "; a falling icicle has its full length, an even Y and its tip above the floor + 10");
      }
      break;
    case 2:
      if (c.Length != c.TargetLength || c.Y < turnY) {
        Fail(out, name(""), " sinks with Y ", c.Y, " and Length ", c.Length,
             "; a sinking icicle has its full length and its tip at least 10 below the floor");
      }
      break;
    default:
      break;
  }
  // Outside the cull range only a spawn of this very frame, which the next frame frees.
  if (c.X < -kCullMargin || c.X > s.FieldW + kCullMargin) {
    const bool freshSpawn = c.Phase == 0 && c.Length == 0 && c.Y == 0 &&
                            c.X >= s.PlayerX - kSpawnReach && c.X <= s.PlayerX + kSpawnReach;
    if (!freshSpawn) {
      Fail(out, name(".X"), " is ", c.X, ", outside -50 to ", s.FieldW + kCullMargin,
           " and not a spawn of this frame");
    }
  }
}

void CheckHazards(const GameState& s, Violations& out) {
  const Icicle& unused = s.Icicles[0];
  if (unused.X != 0 || unused.Y != 0 || unused.Length != 0 || unused.TargetLength != 0 ||
      unused.Phase != 0 || unused.HalfWidth != 0 || unused.Active != 0) {
    Fail(out, "Icicles(0), outside the slots 1 to 70, was written");
  }
  for (int i = 1; i <= kIcicleSlots; ++i) {
    CheckIcicle(s, i, out);
  }
  CheckFlag(s.KairoActive, "KairoActive", out);
  if (s.KairoActive == kTrue) {
    CheckRange(s.KairoY, 125, 130, "KairoY", out);
    if (s.KairoX < -s.KairoW) {
      Fail(out, "KairoX is ", s.KairoX, " with a hand warmer active; below -16 it expires");
    }
  }
  if (!std::isfinite(s.WallTemp) || s.WallTemp < kWallStart || s.WallTemp > kWallGone) {
    Fail(out, "WallTemp is ", s.WallTemp, ", outside -5.0 to 0 (plus the last step's rest)");
  }
}

}  // namespace

void CheckState(const GameState& s, Violations& out, Moment moment) {
  CheckFixedFields(s, out);
  CheckFlag(s.RunOver, "RunOver", out);
  CheckFlag(s.WallContact, "WallContact", out);
  CheckFlag(s.HintShown, "HintShown", out);
  for (size_t i = 1; i <= 4; ++i) {
    if (s.Free[i] != kTrue && s.Free[i] != kFalse) {
      CheckFlag(s.Free[i], "Free(" + std::to_string(i) + ")", out);
    }
  }
  for (size_t i = 1; i <= 3; ++i) {
    if (s.Keys[i] != kTrue && s.Keys[i] != kFalse) {
      CheckFlag(s.Keys[i], "Keys(" + std::to_string(i) + ")", out);
    }
  }
  if (s.Free[0] != 0 || s.Keys[0] != 0) {
    Fail(out, "Free(0) or Keys(0), outside the tables' indices, was written");
  }
  CheckRange(s.Distance, 0, kExit, "Distance", out);
  CheckRange(s.TriesLeft, 0, 2, "TriesLeft", out);
  CheckRange(s.HighScore, 0, kExit, "HighScore", out);
  if (!std::isfinite(s.BodyTemp)) {
    Fail(out, "BodyTemp is not finite: ", s.BodyTemp);
  }
  CheckFigure(s, moment, out);
  CheckHazards(s, out);
}

void CheckBetweenFrames(const Game& g, const FrameCounters& counters, const FrameFacts& facts,
                        Violations& out) {
  const GameState& s = g.state;
  CheckState(s, out);
  CheckRange(counters.frameCount, 0, kFramesPerTick - 1, "the loop's FrameCount", out);
  if (counters.frameCount != facts.frameInRun % kFramesPerTick) {
    Fail(out, "the loop's FrameCount is ", counters.frameCount, " after frame ", facts.frameInRun,
         " of the run; the tick resets it every 50 frames");
  }
  // The climb up the left edge rises 2 pixels a frame at most, from the top of the field.
  if (s.PlayerY < kHighestY - 2 * facts.frameInRun) {
    Fail(out, "PlayerY is ", s.PlayerY, " after ", facts.frameInRun,
         " frames of a run that started at the top");
  }
  if (counters.scrollShift != 0) {
    Fail(out, "ScrollShift is ", counters.scrollShift, " between frames");
  }
  if (!facts.runGoesOn) {
    return;
  }
  if (s.RunOver != kFalse) {
    Fail(out, "RunOver is raised in a run that goes on");
  }
  if (s.TriesLeft < 1) {
    Fail(out, "a run goes on with TriesLeft ", s.TriesLeft);
  }
  // Only the tick lowers the temperature, and it freezes the figure below 30.
  if (s.BodyTemp < kFreezeBelow) {
    Fail(out, "BodyTemp is ", s.BodyTemp, " in a run that goes on; below 30 the tick freezes");
  }
  // The tick explodes the figure above 45; only the hand warmers picked up since add to that.
  const double hottest = kExplodeAbove + kWarmth * facts.pickupsSinceTick;
  if (s.BodyTemp > hottest) {
    Fail(out, "BodyTemp is ", s.BodyTemp, " after ", facts.pickupsSinceTick,
         " hand warmers since the last tick; above 45 the tick explodes");
  }
  const Form1& f = g.form;
  if (f.LStart(0).visible || f.LStart(1).visible || f.Shape1(0).visible || f.Shape1(1).visible) {
    Fail(out, "a menu entry is visible while a run goes on");
  }
}

void TraceCheck::Check(const Game& g, Violations& out) {
  Game& copy = scratch_->game;
  copy.state = g.state;
  copy.form.Picture1.surface = g.form.Picture1.surface;
  DrawPlayer(copy, -1);
  DrawIcicles(copy, kBlack);
  if (copy.state.KairoActive == kTrue) {
    EraseKairo(copy);
  }
  DrawWall(copy, kBlack);
  const Surface& field = copy.form.Picture1.surface;
  const std::vector<Color>& px = field.Pixels();
  // Black is all zero bits, so the common case is one comparison with a zero block.
  static const std::vector<Color> kAllBlack(px.size(), kBlack);
  if (px.size() == kAllBlack.size() &&
      std::memcmp(px.data(), kAllBlack.data(), px.size() * sizeof(Color)) == 0) {
    return;
  }
  for (size_t i = 0; i < px.size(); ++i) {
    if (px[i] != kBlack) {
      const auto w = static_cast<size_t>(field.Width());
      Fail(out, "the playfield keeps colour ", px[i], " at (", i % w, ", ", i / w,
           ") that no erase of the next frame will remove");
      return;
    }
  }
}

void CheckMenu(const Game& g, Violations& out) {
  const Form1& f = g.form;
  const GameState& s = g.state;
  if (g.runActive) {
    Fail(out, "the program waits on the menu while the run loop is marked running");
  }
  if (!f.LStart(0).visible || !f.Shape1(0).visible) {
    Fail(out, "the menu waits without its Start entry");
  }
  const bool continueOffered = s.TriesLeft != 0;
  if (f.LStart(1).visible != continueOffered || f.Shape1(1).visible != continueOffered) {
    Fail(out, "the Continue entry is ", f.LStart(1).visible ? "shown" : "hidden",
         " with TriesLeft ", s.TriesLeft);
  }
}

void SoundCommandCheck::CheckNew(const std::vector<std::string>& commands, Violations& out) {
  for (; checked_ < commands.size(); ++checked_) {
    CheckOne(checked_, commands[checked_], out);
    previous_ = commands[checked_];
  }
}

void SoundCommandCheck::CheckOne(size_t index, const std::string& command, Violations& out) {
  using Verb = MediaCommand::Verb;
  struct Cue {
    const char* alias;
    const char* file;
  };
  static constexpr std::array<Cue, 5> kCues = {{
      {"ice", "sorvane.wav"},
      {"hot", "getitem.wav"},
      {"freeze", "freeze.wav"},
      {"bomb", "explosion.wav"},
      {"ju-", "cooloff.wav"},
  }};
  const std::optional<MediaCommand> parsed = ParseMediaCommand(command);
  if (!parsed) {
    Fail(out, "sound command ", index, " does not parse: ", command);
    return;
  }
  if (closes_ > 0 && parsed->verb != Verb::kClose) {
    Fail(out, "sound command ", index, " comes after the cues were closed: ", command);
  }
  size_t cue = kCues.size();
  for (size_t i = 0; i < kCues.size(); ++i) {
    if (parsed->alias == kCues[i].alias) {
      cue = i;
    }
  }
  if (cue == kCues.size()) {
    Fail(out, "sound command ", index, " names an unknown cue: ", command);
    return;
  }
  const std::string alias = parsed->alias;
  switch (parsed->verb) {
    case Verb::kOpen: {
      const std::string file = MediaPathText(resourceDir_ / "sound" / kCues[cue].file);
      if (index >= kCues.size() || cue != index || parsed->path != file) {
        Fail(out, "sound command ", index, " opens out of turn or the wrong file: ", command);
      }
      break;
    }
    case Verb::kClose:
      if (cue != static_cast<size_t>(closes_)) {
        Fail(out, "sound command ", index, " closes out of order: ", command);
      }
      ++closes_;
      break;
    case Verb::kStatusMode:
      if (alias != "ice") {
        Fail(out, "only the ice cue is ever queried: ", command);
      }
      break;
    case Verb::kStop:
      if (alias != "ice" && alias != "ju-") {
        Fail(out, "only the ice and ju- cues are ever stopped: ", command);
      }
      break;
    case Verb::kSeekToStart:
      break;
    case Verb::kPlay: {
      const std::optional<MediaCommand> before = ParseMediaCommand(previous_);
      if (!before || before->verb != Verb::kSeekToStart || before->alias != alias) {
        Fail(out, "sound command ", index, " plays without seeking its cue first: ", command);
      }
      if (alias == "hot") {
        ++counts_.hot;
      } else if (alias == "freeze") {
        ++counts_.freeze;
      } else if (alias == "bomb") {
        ++counts_.bomb;
      }
      break;
    }
  }
  if (index < kCues.size() && parsed->verb != Verb::kOpen) {
    Fail(out, "sound command ", index, " comes before the five cues are open: ", command);
  }
}

void SoundCommandCheck::CheckShutDown(const std::vector<std::string>& commands,
                                      Violations& out) const {
  if (closes_ != 5) {
    Fail(out, "the session ended with ", closes_, " of the five cues closed (", commands.size(),
         " sound commands)");
  }
}

SoundCommandCheck::Counts SoundCommandCheck::TakeCounts() {
  const Counts c = counts_;
  counts_ = {};
  return c;
}

}  // namespace sorvane::sim
