// Freeze: the cold death, a crystal of random spokes over the figure, then the game-over menu.
#include "game/freeze.h"

#include <array>
#include <cmath>

#include "game/game_over.h"
#include "game/texts.h"

namespace sorvane {
namespace {

constexpr int kSpokes = 7;
constexpr double kDegreesToRadians = 3.14 / 180.0;

struct Point {
  double x;
  double y;
};

// Angles are a running sum of steps of 30 to 60 degrees; each spoke is 13 to 15 pixels long.
std::array<Point, kSpokes + 1> SpokeTips(Game& g) {
  const GameState& s = g.state;
  const double cx = s.PlayerX + 3;
  const double cy = s.PlayerY + 5;
  std::array<Point, kSpokes + 1> tips{};
  int16_t angle = 0;
  for (int k = 1; k <= kSpokes; ++k) {
    angle = static_cast<int16_t>(angle + Rnd(g, 31, 30));
    const int16_t length = Rnd(g, 3, 13);
    const double a = angle * kDegreesToRadians;
    tips[static_cast<size_t>(k)] = {cx + length * std::cos(a), cy + length * std::sin(a)};
  }
  return tips;
}

}  // namespace

void Freeze(Game& g) {
  GameState& s = g.state;
  // One death is one try: once a freezing has ended this run, later hits of the same frame
  // (a second icicle, or an icicle after a cold tick) find RunOver raised and change nothing.
  if (s.RunOver == kTrue) {
    return;
  }

  const std::array<Point, kSpokes + 1> tips = SpokeTips(g);
  Surface& field = g.form.Picture1.surface;
  for (int i = 1; i <= kSpokes; ++i) {
    for (int j = 1; j <= kSpokes; ++j) {
      const auto r = static_cast<uint32_t>(Rnd(g, 101, 0));
      const Point& from = tips[static_cast<size_t>(i)];
      const Point& to = tips[static_cast<size_t>(j)];
      field.Line(from.x, from.y, to.x, to.y, Rgb(r, r, 255));
    }
  }

  Label& temperatureLabel = g.form.Label1(0);
  temperatureLabel.foreColor = kBlue;
  temperatureLabel.caption = std::string(Text(g, TextId::kTemperaturePrefix)) + "-10.0 C";

  SendSound(g, "stop ice");
  SendSound(g, "stop ju-");
  SendSound(g, "seek freeze to start");
  SendSound(g, "play freeze notify");

  s.RunOver = kTrue;
  ShowGameOver(g);
}

}  // namespace sorvane
