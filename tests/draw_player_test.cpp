// The figure: which sprite frame mode, facing and step choose, and clipping at the field's edge.
#include "game/draw_player.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/harness/headless_platform.h"

namespace sorvane {
namespace {

using testing::HeadlessGame;

struct DrawCase {
  int16_t mode;
  int16_t facing;
  int16_t animFrame;
  const char* expectedSource;  // "left", "right", "black" or "none"
};

TEST(DrawPlayer, ModeAndFacingChooseTheFrame) {
  const std::vector<DrawCase> cases = {
      {0, -1, 0, "left"},   {0, -1, 1, "left"},  {0, 1, 0, "right"}, {0, 1, 1, "right"},
      {0, 0, 0, "none"},    {1, 1, 0, "none"},   {-2, 1, 0, "none"}, {-1, 1, 1, "black"},
      {-1, -1, 0, "black"}, {-1, 0, 0, "black"},
  };
  for (const DrawCase& c : cases) {
    HeadlessGame h;
    h.Load();
    Game& g = h.game;
    Surface& field = g.form.Picture1.surface;
    g.state.PlayerX = 40;
    g.state.PlayerY = 50;
    g.state.Facing = c.facing;
    g.state.AnimFrame = c.animFrame;
    // A grey background shows both the OR and the blackening.
    for (int y = 48; y < 60; ++y) {
      for (int x = 38; x < 47; ++x) {
        field.SetPixel(x, y, Rgb(0, 0, 64));
      }
    }
    DrawPlayer(g, c.mode);
    const std::string kind = c.expectedSource;
    const auto frame = static_cast<size_t>(c.animFrame);
    for (int y = 48; y < 60; ++y) {
      for (int x = 38; x < 47; ++x) {
        const bool inside = x >= 40 && x < 45 && y >= 50 && y < 58;
        Color expected = Rgb(0, 0, 64);
        if (inside && kind == "black") {
          expected = kBlack;
        } else if (inside && (kind == "left" || kind == "right")) {
          const Surface& sprite =
              kind == "left" ? g.form.PLeft(frame).surface : g.form.PRight(frame).surface;
          expected = Rgb(0, 0, 64) | sprite.GetPixel(x - 40, y - 50);
        }
        ASSERT_EQ(field.GetPixel(x, y), expected)
            << "mode " << c.mode << " facing " << c.facing << " at " << x << "," << y;
      }
    }
  }
}

TEST(DrawPlayer, IsClippedAtTheLeftEdge) {
  HeadlessGame h;
  h.Load();
  Game& g = h.game;
  g.state.PlayerX = -1;
  g.state.PlayerY = 176;
  g.state.Facing = 1;
  DrawPlayer(g, 0);
  // PRight(0) shifted one column left: its column 1 lands in column 0.
  for (int y = 0; y < 8; ++y) {
    EXPECT_EQ(g.form.Picture1.surface.GetPixel(0, 176 + y),
              g.form.PRight(0).surface.GetPixel(1, y));
  }
}

}  // namespace
}  // namespace sorvane
