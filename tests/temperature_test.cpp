// Body temperature and the status labels: the text, the colour bands, the distance, the tick.
#include "game/temperature.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/temperature_text.h"
#include "tests/harness/headless_platform.h"

namespace sorvane {
namespace {

using testing::HeadlessGame;

// The harness's quiet game, with a game's two tries in hand.
struct StatusGame {
  StatusGame() { g.state.TriesLeft = 2; }
  const std::string& TempLabel() const { return g.form.Label1(0).caption; }

  // This must stay the first member: members are initialised in declaration order, and the two
  // references below bind to parts of it.
  testing::QuietGame q;
  HeadlessGame& h = q.h;
  Game& g = q.g;
};

// A start value from which the tick's own subtraction lands on target exactly.
double TickStartFor(double target) {
  // The sum is rounded, so taking 0.35 off again can miss target by a tiny amount. The loop moves
  // start to the adjacent double, down when the result is too high and up when it is too low, for
  // at most eight steps. The 0.35 has to match the tick's own drop.
  double start = target + 0.35;
  for (int step = 0; step < 8 && start - 0.35 != target; ++step) {
    start = std::nextafter(start, start - 0.35 > target ? 0.0 : 100.0);
  }
  return start;
}

// Decimals are cut, not rounded: 36.15 reads 36.1. Noise in the last digits goes first, so
// 32.999999999999986 reads 33.0. These texts stop at four characters, which is why 9.25 keeps both
// decimals and 100 reads 10.0.
TEST(FormatTemp, CutsTheGeneralTextToOneDecimal) {
  struct Case {
    double t;
    std::string text;
  };
  const std::vector<Case> cases = {
      {36.5, "36.5"},
      {36.15, "36.1"},
      {35.449999999999996, "35.4"},
      {32.999999999999986, "33.0"},
      {45, "45.0"},
      {-4.8, "-4.8"},
      {-0.9999999999999978, "-0.9"},
      {-0.19999999999999785, "-0.1"},
      {9.25, "9.25"},
      {5, "5.0"},
      {100, "10.0"},
      {0, "0.0"},
      {30.0, "30.0"},
      {36.5 - 0.35, "36.1"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FormatTemp(c.t), c.text) << c.t;
  }
}

TEST(FormatTemp, ValuesFarOutsidePlayHaveNoExponent) {
  for (const double t : {1e20, -3.5e17, 2.1649348980190553e-15, -7e-9}) {
    const std::string text = FormatTemp(t);
    EXPECT_EQ(text.find_first_of("eE"), std::string::npos) << t << " -> " << text;
    EXPECT_LE(text.size(), 4U) << t;
  }
  EXPECT_EQ(FormatTemp(1e20), "10.0");
  // A tiny remainder fills the four characters with zeros, unlike an exact 0, which reads 0.0.
  EXPECT_EQ(FormatTemp(2.1649348980190553e-15), "0.00");
}

// A band includes its lower limit: 42.0 is red and 41.99 orange. The other limits are 38, 35, 34
// and 32, with blue for everything below.
TEST(TempColor, BandsAreTestedFromTheTop) {
  struct Case {
    double t;
    Color colour;
  };
  // Colours hold red in the low byte, so 0x0080FF is red 255 with green 128.
  const Color red = 0x0000FF;
  const Color orange = 0x0080FF;
  const Color paleYellow = 0x80FFFF;
  const Color white = 0xFFFFFF;
  const Color lightBlue = 0xFF8080;
  const Color blue = 0xFF0000;
  const std::vector<Case> cases = {
      {60.0, red},         {42.0, red},        {41.99, orange},    {39.5, orange}, {38.0, orange},
      {37.99, paleYellow}, {36.5, paleYellow}, {35.0, paleYellow}, {34.99, white}, {34.0, white},
      {33.99, lightBlue},  {32.0, lightBlue},  {31.99, blue},      {29.0, blue},   {-10.0, blue},
  };
  StatusGame s;
  for (const Case& c : cases) {
    s.g.state.BodyTemp = c.t;
    EXPECT_EQ(TempColor(s.g), c.colour) << c.t;
  }
}

TEST(StatusLabels, TemperatureInItsBandColourAndDistanceWithPercent) {
  struct Case {
    int16_t distance;
    std::string text;
  };
  // The percentage is the distance over 60 with the fraction dropped: 1234 / 60 is 20.57 and shows
  // 20%, and 5999 still shows 99%.
  const std::vector<Case> cases = {
      {0, "距離 : 0m 0%"},        {59, "距離 : 59m 0%"},      {60, "距離 : 60m 1%"},
      {1234, "距離 : 1234m 20%"}, {5999, "距離 : 5999m 99%"}, {6000, "距離 : 6000m 100%"},
  };
  StatusGame s;
  s.g.state.BodyTemp = 39.5;
  for (const Case& c : cases) {
    s.g.state.Distance = c.distance;
    UpdateStatusLabels(s.g);
    EXPECT_EQ(s.g.form.Label1(1).caption, c.text);
  }
  EXPECT_EQ(s.TempLabel(), "体温 : 39.5 C");
  EXPECT_EQ(s.g.form.Label1(0).foreColor, 0x0080FFU);
}

TEST(TemperatureTick, SuccessiveTicksFromTheStartTemperature) {
  StatusGame s;
  s.g.state.BodyTemp = 36.5;
  // Each tick takes 0.35 from the value the last one left: 36.15, 35.8, 35.45 and so on down to
  // 33.0. The labels cut the second decimal, so their steps alternate between 0.3 and 0.4.
  const std::vector<std::string> expected = {"36.1", "35.8", "35.4", "35.1", "34.7",
                                             "34.4", "34.0", "33.7", "33.3", "33.0"};
  for (const std::string& text : expected) {
    EXPECT_FALSE(TemperatureTick(s.g));
    EXPECT_EQ(s.TempLabel(), "体温 : " + text + " C");
  }
  EXPECT_EQ(s.g.state.RunOver, kFalse);
}

TEST(TemperatureTick, LimitsAreStrictAndUseTheValueAfterMelting) {
  struct Case {
    std::string name;
    double start;
    bool wallContact;
    std::string label;  // what the temperature label shows after the tick
    bool freezes;
    bool explodes;
  };
  // A tick takes 0.35, and wall contact another 0.2. So 30.34 falls to 29.99 and freezes, while
  // 45.36 falls to 45.01 and explodes. With contact, 30.5 ends at 29.95 and freezes, and 45.5 ends
  // at 44.95 and survives.
  const std::vector<Case> cases = {
      {"exactly 30.0 survives", TickStartFor(30.0), false, "30.0", false, false},
      {"just below 30 freezes", 30.34, false, "-10.0", true, false},
      {"exactly 45.0 survives", TickStartFor(45.0), false, "45.0", false, false},
      {"just above 45 explodes", 45.36, false, "45.0", false, true},
      {"melting takes it below 30", 30.5, true, "-10.0", true, false},
      {"melting brings it back under 45", 45.5, true, "45.1", false, false},
  };
  for (const Case& c : cases) {
    StatusGame s;
    s.g.state.BodyTemp = c.start;
    s.g.state.WallContact = c.wallContact ? kTrue : kFalse;
    s.g.state.WallTemp = -5.0;
    const bool leave = TemperatureTick(s.g);
    // The return value reports only an explosion; a freeze is reported through RunOver instead.
    EXPECT_EQ(leave, c.explodes) << c.name;
    EXPECT_EQ(s.g.state.RunOver == kTrue, c.freezes) << c.name;
    // The tick uses up the contact flag whatever the outcome, so one touch is not charged again on
    // the next tick.
    EXPECT_EQ(s.g.state.WallContact, kFalse) << c.name;
    EXPECT_EQ(s.g.form.LStart(1).visible, c.freezes || c.explodes) << c.name << ": game over";
    EXPECT_EQ(s.TempLabel(), "体温 : " + c.label + " C") << c.name;
  }
}

TEST(TemperatureTick, LabelShowsTheDropBeforeTheWallsShare) {
  StatusGame s;
  s.g.state.BodyTemp = 36.5;
  s.g.state.WallContact = kTrue;
  s.g.state.WallTemp = -5.0;
  s.g.state.Distance = 5974;
  TemperatureTick(s.g);
  // The label is written between the two subtractions. It shows 36.15 cut to 36.1, while the
  // stored temperature goes on to 35.95.
  EXPECT_EQ(s.TempLabel(), "体温 : 36.1 C");
  EXPECT_DOUBLE_EQ(s.g.state.BodyTemp, 36.5 - 0.35 - 0.2);
  EXPECT_EQ(s.g.form.Label1(1).caption, "距離 : 5974m 99%");
}

}  // namespace
}  // namespace sorvane
