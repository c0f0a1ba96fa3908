// The escape ending: the walk out into the light and the thank-you message fading in.
#include "game/escape_ending.h"

#include "game/draw_player.h"
#include "game/events.h"
#include "game/high_score.h"
#include "game/texts.h"

namespace sorvane {
namespace {

constexpr int16_t kBrightnessStep = 15;
constexpr int16_t kFullBrightness = 255;
constexpr int16_t kFramesPerStep = 15;
constexpr int kWalkFrameMs = 50;
constexpr int kFadeStepMs = 800;

Color Grey(int16_t b) {
  const auto level = static_cast<uint32_t>(b);
  return Rgb(level, level, level);
}

// Returns the brightness reached: 255 after the full walk.
int16_t WalkOut(Game& g) {
  GameState& s = g.state;
  Surface& field = g.form.Picture1.surface;
  int16_t b = 0;
  int16_t c = 0;
  while (s.RunOver != kTrue) {
    field.Clear();
    ++c;
    if (c == kFramesPerStep) {
      b = static_cast<int16_t>(b + kBrightnessStep);
      c = 0;
      field.SetBackColor(Grey(b));
      if (b >= kFullBrightness) {
        s.RunOver = kTrue;
      }
    }
    s.AnimFrame = static_cast<int16_t>(1 - s.AnimFrame);
    ++s.PlayerX;
    DrawPlayer(g, 0);
    g.platform.Refresh();
    DoEvents(g);
    Sleep(g, kWalkFrameMs);
  }
  return b;
}

// Counts b down to 0. It also stops when b starts at or below 0 (a walk that never ran), where
// counting down until b equals 0 would never end.
void FadeIn(Game& g, int16_t b) {
  GameState& s = g.state;
  while (s.RunOver != kTrue) {
    b = static_cast<int16_t>(b - kBrightnessStep);
    if (b <= 0) {
      b = 0;
      s.RunOver = kTrue;
    }
    g.form.LMsg.foreColor = Grey(b);
    DoEvents(g);
    Sleep(g, kFadeStepMs);
  }
}

}  // namespace

void EscapeEnding(Game& g) {
  GameState& s = g.state;
  Form1& f = g.form;
  // Stored first, so closing the window during the ending loses nothing.
  s.HighScore = 6000;
  if (g.runWatcher != nullptr) {
    g.runWatcher->RunScored(6000);
  }
  SaveHighScore(g, "6000");
  s.TriesLeft = 0;
  f.Picture1.surface.Clear();
  s.PlayerX = 50;
  s.PlayerY = 176;
  f.Label1(1).caption = std::string(Text(g, TextId::kDistancePrefix)) + "6000m 100%";

  const int16_t b = WalkOut(g);

  s.RunOver = kFalse;
  f.LMsg.visible = true;
  f.LMsg.caption = std::string(Text(g, TextId::kEscapeBanner)) + s.CrLf + "Score : 6000" + s.CrLf +
                   "*** Thank You For Playing !! ***";
  FadeIn(g, b);

  f.LStart(0).visible = true;
  f.Shape1(0).visible = true;
}

}  // namespace sorvane
