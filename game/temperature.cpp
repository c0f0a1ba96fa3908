// Body temperature: the tick of every 50th frame, the status labels and colour bands.
#include "game/temperature.h"

#include <array>
#include <string>

#include "game/explode.h"
#include "game/freeze.h"
#include "game/ice_wall.h"
#include "game/temperature_text.h"
#include "game/texts.h"

namespace sorvane {
namespace {

constexpr double kTickDrop = 0.35;
constexpr double kFreezeBelow = 30.0;
constexpr double kExplodeAbove = 45.0;

struct TempBand {
  double from;  // lowest temperature of the band
  Color colour;
};

// Tested from the top; everything below the last border is blue.
constexpr std::array<TempBand, 5> kBands = {{
    {42.0, Rgb(255, 0, 0)},
    {38.0, Rgb(255, 128, 0)},
    {35.0, Rgb(255, 255, 128)},
    {34.0, Rgb(255, 255, 255)},
    {32.0, Rgb(128, 128, 255)},
}};

}  // namespace

Color TempColor(const Game& g) {
  const double t = g.state.BodyTemp;
  for (const TempBand& band : kBands) {
    if (t >= band.from) {
      return band.colour;
    }
  }
  return kBlue;
}

void UpdateStatusLabels(Game& g) {
  const GameState& s = g.state;
  Label& temperatureLabel = g.form.Label1(0);
  temperatureLabel.foreColor = TempColor(g);
  temperatureLabel.caption =
      std::string(Text(g, TextId::kTemperaturePrefix)) + FormatTemp(s.BodyTemp) + " C";
  g.form.Label1(1).caption = std::string(Text(g, TextId::kDistancePrefix)) +
                             std::to_string(s.Distance) + "m " + std::to_string(s.Distance / 60) +
                             "%";
}

bool TemperatureTick(Game& g) {
  GameState& s = g.state;
  s.BodyTemp -= kTickDrop;
  // The label shows the tick's own drop; the wall's share comes after it.
  UpdateStatusLabels(g);
  if (s.WallContact == kTrue) {
    MeltWall(g);
  }
  s.WallContact = kFalse;
  if (s.BodyTemp < kFreezeBelow) {
    Freeze(g);
    return false;
  }
  if (s.BodyTemp > kExplodeAbove) {
    Explode(g);
    return true;
  }
  return false;
}

}  // namespace sorvane
