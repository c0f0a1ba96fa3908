// The run start and the frame loop: every block of a frame in its place.
#include "game/run.h"

#include "game/draw_player.h"
#include "game/escape_ending.h"
#include "game/events.h"
#include "game/ice_wall.h"
#include "game/icicles.h"
#include "game/kairo.h"
#include "game/message.h"
#include "game/movement.h"
#include "game/probe.h"
#include "game/progress_bar.h"
#include "game/temperature.h"
#include "game/texts.h"
#include "toolkit/numeric.h"

namespace sorvane {
namespace {

constexpr double kStartTemp = 36.5;

// Marks the loop as running for the menu handler, also when the program ends inside it.
class RunActiveScope {
 public:
  explicit RunActiveScope(Game& g) : g_(g) { g_.runActive = true; }
  ~RunActiveScope() { g_.runActive = false; }
  RunActiveScope(const RunActiveScope&) = delete;
  RunActiveScope& operator=(const RunActiveScope&) = delete;

 private:
  Game& g_;
};

}  // namespace

void LStartMouseDown(Game& g, int index) {
  // A click on the menu that a freeze showed while its frame is still running must not start a
  // second run inside the first one: it is kept and honoured once the loop has returned.
  if (g.runActive) {
    g.deferredClick = index;
    return;
  }
  std::optional<int> click = index;
  while (click.has_value()) {
    g.deferredClick.reset();
    PlayRun(g, *click);
    click = g.deferredClick;
  }
}

void PlayRun(Game& g, int index) {
  if (g.runWatcher != nullptr) {
    g.runWatcher->RunStarts(g, index);
  }
  PrepareRun(g, index);
  {
    const RunActiveScope active(g);
    RunLoop(g);
  }
  if (g.runWatcher != nullptr) {
    g.runWatcher->RunEnded(g);
  }
}

void PrepareRun(Game& g, int index) {
  GameState& s = g.state;
  Form1& f = g.form;

  for (size_t i = 0; i < 2; ++i) {
    f.Shape1(i).visible = false;
    f.LStart(i).visible = false;
  }
  f.Picture1.surface.Clear();
  s.PlayerX = static_cast<int16_t>(RoundHalfEven(f.Picture1.width / 2.0));
  s.PlayerY = 0;

  if (index != 0 && s.TriesLeft != 0) {
    if (s.BodyTemp < 30.0 || s.BodyTemp > 45.0) {
      s.BodyTemp = kStartTemp;
    }
  } else {
    s.BodyTemp = kStartTemp;
    s.Facing = 1;
    s.Distance = 0;
    s.WallTemp = -5.0;
    s.TriesLeft = 2;
  }
  f.LStart(1).caption = "Continue";

  for (int i = 1; i <= kIcicleSlots; ++i) {
    Icicle& icicle = s.Icicles[static_cast<size_t>(i)];
    icicle.Active = kFalse;
    icicle.X = 0;
    icicle.Y = 0;
    icicle.Length = 0;
  }
  s.KairoActive = kFalse;

  UpdateStatusLabels(g);
  f.Label1(2).caption.clear();

  f.LMsg.visible = false;
  f.LMsg.foreColor = kWhite;
  f.Picture1.surface.SetBackColor(kBlack);
  f.Picture1.surface.Clear();
  f.Picture2.surface.Clear();
  DrawProgressFrame(g);
  s.RunOver = kFalse;

  ShowMessage(g, TextId::kIntroFirstLine, TextId::kIntroSecondLine);
}

bool RunFrame(Game& g, FrameCounters& locals) {
  GameState& s = g.state;
  if (s.RunOver == kTrue) {
    return false;
  }
  DrawPlayer(g, -1);
  DrawIcicles(g, kBlack);
  if (s.KairoActive == kTrue) {
    EraseKairo(g);
  }
  DrawWall(g, kBlack);

  ++locals.frameCount;
  if (locals.frameCount == kFramesPerTick) {
    locals.frameCount = 0;
    if (TemperatureTick(g)) {
      return false;  // the explosion has shown the game-over menu
    }
  }

  EraseProgressMarker(g);
  MovePlayer(g, locals.scrollShift);
  UpdateIcicles(g, locals.scrollShift);
  UpdateKairo(g);

  locals.scrollShift = 0;
  DrawPlayer(g, 0);
  DrawIcicles(g, kBlue);
  DrawProgressMarker(g);
  DrawWall(g, kLightBlue);

  ProbeSurroundings(g);
  g.platform.Refresh();
  ShowWallHint(g);
  DoEvents(g);

  // A run that has already ended by freezing does not enter the ending: its game-over menu
  // stands, and a Continue from it reaches the ending at once.
  if (s.Distance >= kExitDistance && s.RunOver != kTrue) {
    EscapeEnding(g);
  }
  Sleep(g, kFramePauseMs);
  return true;
}

void RunLoop(Game& g) {
  FrameCounters locals;
  for (;;) {
    // A frame that finds the run already over does nothing, so nobody watches it.
    const bool runs = g.state.RunOver != kTrue;
    const bool goOn = RunFrame(g, locals);
    if (runs && g.afterFrame) {
      g.afterFrame(locals);
    }
    if (!goOn) {
      return;
    }
  }
}

}  // namespace sorvane
