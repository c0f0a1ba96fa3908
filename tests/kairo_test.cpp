// Hand warmers: the spawn band, drawing and expiry, the pickup, and scrolling with the cave.
#include "game/kairo.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "game/movement.h"
#include "game/probe.h"
#include "tests/harness/headless_platform.h"
#include "toolkit/form_event.h"

namespace sorvane {
namespace {

using testing::HeadlessGame;
using testing::StartUpThenScript;

// The default draw of 0.9 spawns nothing, so tests place a hand warmer by setting its fields or
// pass their own draws in the order chance, x, y.
struct KairoField {
  explicit KairoField(std::vector<float> draws = {0.9F}) : random(std::move(draws)) {
    h.Load();
    random.StartUpDone();
    h.sound.commands.clear();
    // A known start: one pickup of three degrees gives 39.5.
    s.BodyTemp = 36.5;
  }
  Surface& Field() { return g.form.Picture1.surface; }
  // The image's pixels at (x, y), or black outside it.
  Color ImageAt(int x, int y) const {
    const int ix = x - s.KairoX;
    const int iy = y - s.KairoY;
    if (ix < 0 || iy < 0 || ix >= s.KairoW || iy >= s.KairoH) {
      return kBlack;
    }
    return g.form.PKairo.surface.GetPixel(ix, iy);
  }

  // Each member below is built on the one above it, so this order must stay.
  StartUpThenScript random;
  HeadlessGame h{random};
  Game& g = h.game;
  GameState& s = g.state;
};

// The largest float below 1.
constexpr float kAlmostOne = 0.99999994F;

TEST(KairoSpawn, OneIn71AndWhollyInsideTheRightHalf) {
  struct Case {
    std::string name;
    float chance, rx, ry;
    bool spawns;
    int16_t x, y;
  };
  // X runs from 150 to 284 and Y from 125 to 130; at the far corner the 16 by 10 image ends at 300
  // and 140. The chance tips between 0.014 * 71 = 0.994, which floors to 0 and spawns, and 0.0141
  // * 71 = 1.0011, which floors to 1 and does not.
  const std::vector<Case> cases = {
      {"lowest corner", 0.0F, 0.0F, 0.0F, true, 150, 125},
      {"highest corner", 0.0F, kAlmostOne, kAlmostOne, true, 284, 130},
      {"x is drawn before y", 0.0F, kAlmostOne, 0.0F, true, 284, 125},
      {"middle", 0.0F, 0.5F, 0.5F, true, 217, 128},
      {"just inside the chance", 0.014F, 0.0F, 0.0F, true, 150, 125},
      {"just outside the chance", 0.0141F, 0.0F, 0.0F, false, 0, 0},
      {"no spawn", 0.9F, 0.0F, 0.0F, false, 0, 0},
  };
  for (const Case& c : cases) {
    KairoField f({c.chance, c.rx, c.ry});
    UpdateKairo(f.g);
    EXPECT_EQ(f.s.KairoActive, c.spawns ? kTrue : kFalse) << c.name;
    if (c.spawns) {
      EXPECT_EQ(f.s.KairoX, c.x) << c.name;
      EXPECT_EQ(f.s.KairoY, c.y) << c.name;
      // The image's top left pixel belongs to its key-coloured frame, so this one pixel shows that
      // the image was drawn.
      EXPECT_EQ(f.Field().GetPixel(c.x, c.y), f.s.KairoKeyColor) << c.name << ": drawn at once";
    }
  }
}

TEST(KairoSpawn, NoSecondWhileOneExists) {
  KairoField f({0.0F});  // every draw would spawn
  f.s.KairoActive = kTrue;
  // X 40 lies outside the spawn band, so a second spawn, which would land at (150, 125), could not
  // go unnoticed.
  f.s.KairoX = 40;
  f.s.KairoY = 127;
  UpdateKairo(f.g);
  EXPECT_EQ(f.s.KairoX, 40);
  EXPECT_EQ(f.s.KairoY, 127);
}

TEST(KairoDraw, IsOredIntoThePlayfield) {
  KairoField f;
  f.s.KairoActive = kTrue;
  f.s.KairoX = 200;
  f.s.KairoY = 126;
  // Blue under the image's black interior stays blue; under its frame the colours mix.
  f.Field().SetPixel(205, 128, kBlue);
  // The corner of the frame: the result there is the key colour with the blue bits added.
  f.Field().SetPixel(200, 126, kBlue);
  UpdateKairo(f.g);
  // The area reaches beyond the image on all sides, so a stray pixel next to it is caught as well.
  for (int y = 120; y < 140; ++y) {
    for (int x = 195; x < 220; ++x) {
      Color expected = f.ImageAt(x, y);
      if ((x == 205 && y == 128) || (x == 200 && y == 126)) {
        expected |= kBlue;
      }
      ASSERT_EQ(f.Field().GetPixel(x, y), expected) << x << "," << y;
    }
  }
  EXPECT_EQ(f.Field().GetPixel(205, 128), kBlue);
}

TEST(KairoExpiry, AtMinus17NotAtMinus16) {
  struct Case {
    int16_t x;
    bool stays;
  };
  // At -16 the image covers columns -16 to -1 and is already out of sight, yet it is kept for one
  // more pixel and expires at -17.
  for (const Case c : {Case{-15, true}, Case{-16, true}, Case{-17, false}, Case{-300, false}}) {
    KairoField f;
    f.s.KairoActive = kTrue;
    f.s.KairoX = c.x;
    f.s.KairoY = 128;
    UpdateKairo(f.g);
    EXPECT_EQ(f.s.KairoActive, c.stays ? kTrue : kFalse) << c.x;
  }
  // At -15 the image's rightmost column is on the playfield.
  KairoField f;
  f.s.KairoActive = kTrue;
  f.s.KairoX = -15;
  f.s.KairoY = 128;
  UpdateKairo(f.g);
  EXPECT_EQ(f.Field().GetPixel(0, 128), f.s.KairoKeyColor);
}

TEST(KairoErase, BlackensExactlyItsRectangle) {
  KairoField f;
  // The white ground makes the black rectangle stand out and shows any pixel erased outside it.
  f.Field().SetBackColor(kWhite);
  f.s.KairoX = 100;
  f.s.KairoY = 130;
  // KairoActive is not set here: the erasing goes by the position alone.
  EraseKairo(f.g);
  for (int y = 125; y < 145; ++y) {
    for (int x = 95; x < 120; ++x) {
      const bool inside = x >= 100 && x < 116 && y >= 130 && y < 140;
      ASSERT_EQ(f.Field().GetPixel(x, y), inside ? kBlack : kWhite) << x << "," << y;
    }
  }
}

// The ice cue is stopped first, then the hot cue is rewound and played, without the status query
// that the ice cue makes.
const std::vector<std::string> kHotCue = {"stop ice", "seek hot to start", "play hot notify"};

TEST(KairoPickUp, AddsThreeDegreesErasesAndPlaysTheHotCue) {
  KairoField f;
  f.s.BodyTemp = 43.0;
  f.s.KairoActive = kTrue;
  f.s.KairoX = 150;
  f.s.KairoY = 128;
  // Draws the image first, so that the pickup has something to erase.
  UpdateKairo(f.g);
  PickUpKairo(f.g);
  EXPECT_EQ(f.s.BodyTemp, 46.0);  // overheating is the tick's business
  EXPECT_EQ(f.s.KairoActive, kFalse);
  EXPECT_EQ(f.h.sound.commands, kHotCue);
  for (int y = 128; y < 138; ++y) {
    for (int x = 150; x < 166; ++x) {
      ASSERT_EQ(f.Field().GetPixel(x, y), kBlack) << x << "," << y;
    }
  }
}

TEST(KairoPickUp, OncePerProbeWhereSeveralPassesTouchIt) {
  // The figure's right and down passes both run over the frame of the hand warmer.
  KairoField f;
  f.s.KairoActive = kTrue;
  f.s.KairoX = 200;
  f.s.KairoY = 128;
  // The probe finds the hand warmer by its colour on the playfield, so it must be drawn before
  // probing.
  UpdateKairo(f.g);
  f.s.PlayerX = 196;
  // Right pass: column 202 meets the top of the frame at row 128; Down pass: rows 130 and 131
  // meet its left side at column 200.
  f.s.PlayerY = 121;
  ProbeSurroundings(f.g);
  // 36.5 + 3 = 39.5; counting both passes would give 42.5.
  EXPECT_EQ(f.s.BodyTemp, 39.5);
  EXPECT_EQ(f.s.KairoActive, kFalse);
  EXPECT_EQ(f.h.sound.commands, kHotCue);

  ProbeSurroundings(f.g);  // nothing key-coloured is left
  EXPECT_EQ(f.s.BodyTemp, 39.5);
}

TEST(KairoScroll, MovesWithTheCaveAlsoWhenNoneIsActive) {
  struct Case {
    std::string name;
    int key;
    int16_t playerX;
    int16_t shift;
  };
  // The cave scrolls only with the figure at 280 going right or at 20 going left; between them the
  // figure itself moves and the shift is 0.
  const std::vector<Case> cases = {
      {"walking right at the margin", kVkRight, 280, -1},
      {"walking left at the margin", kVkLeft, 20, 1},
      {"walking inside the margins", kVkRight, 150, 0},
  };
  for (const Case& c : cases) {
    KairoField f;
    f.s.KairoActive = kFalse;
    // Inactive and far off the playfield, so the position can change only through the scroll.
    f.s.KairoX = -500;
    f.s.PlayerX = c.playerX;
    f.s.PlayerY = 176;
    // Scrolling back needs some distance left; at 0 the figure would walk on past the left margin
    // instead.
    f.s.Distance = 10;
    // Movement depends on the probe's findings: before the first probe every way counts as blocked
    // and the figure would not walk.
    ProbeSurroundings(f.g);
    Picture1KeyDown(f.g, c.key);
    int16_t shift = 0;
    MovePlayer(f.g, shift);
    EXPECT_EQ(shift, c.shift) << c.name;
    // The position follows the same shift that MovePlayer hands back: -501, -499 and -500 for the
    // three cases.
    EXPECT_EQ(f.s.KairoX, -500 + c.shift) << c.name;
    EXPECT_EQ(f.s.KairoActive, kFalse) << c.name;
  }
}

}  // namespace
}  // namespace sorvane
