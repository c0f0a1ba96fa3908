// The ice wall at the exit: drawn from Distance, melted by contact, announced by a hint.
#include "game/ice_wall.h"

#include <string>

#include "game/message.h"
#include "game/temperature_text.h"
#include "game/texts.h"

namespace sorvane {
namespace {

constexpr int16_t kWallStart = 5960;  // one metre further the wall enters at the right edge
constexpr int16_t kHintDistance = 5974;
constexpr double kMeltStep = 0.2;

}  // namespace

void DrawWall(Game& g, Color colour) {
  const GameState& s = g.state;
  if (!(s.WallTemp < 0.0 && s.Distance > kWallStart)) {
    return;
  }
  const auto x1 = static_cast<int16_t>(s.FieldW - (s.Distance - kWallStart));
  // The right edge keeps the fraction of WallTemp, so the wall narrows with every melting step.
  const double x2 = s.FieldW - (s.Distance - (kWallStart - s.WallTemp));
  const auto bottom = static_cast<int16_t>(s.FieldH - 1);
  // The wall is drawn with single-precision corners: the fractional right edge is narrowed to
  // float before Surface::Box rounds it, so the wall melts away in the steps it always did.
  g.form.Picture1.surface.Box(static_cast<float>(x1), 0.0F, static_cast<float>(x2),
                              static_cast<float>(bottom), colour);
}

void MeltWall(Game& g) {
  GameState& s = g.state;
  s.WallTemp += kMeltStep;
  s.BodyTemp -= kMeltStep;
  Label& wallLabel = g.form.Label1(2);
  wallLabel.caption = std::string(Text(g, TextId::kWallPrefix)) + FormatTemp(s.WallTemp) + " C";
  if (s.WallTemp >= 0.0) {
    s.WallContact = kFalse;
    wallLabel.caption.clear();
  }
}

void ShowWallHint(Game& g) {
  GameState& s = g.state;
  if (s.Distance != kHintDistance || s.HintShown != kFalse) {
    return;
  }
  s.HintShown = kTrue;
  ShowMessage(g, TextId::kWallHintFirstLine, TextId::kWallHintSecondLine);
}

}  // namespace sorvane
