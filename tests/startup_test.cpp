// The title screen that start-up leaves: every control, the fixed state, the sprite images.
#include "game/startup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/harness/headless_platform.h"

namespace sorvane {
namespace {

using testing::HeadlessGame;

struct Placement {
  const char* name;
  const Control* control;
  int left, top, width, height;
  bool visible;
};

TEST(Startup, TitleScreenControlsAreInPlace) {
  HeadlessGame h;
  h.Load();
  const Form1& f = h.game.form;
  const std::vector<Placement> table = {
      {"Picture1", &f.Picture1, 8, 8, 300, 185, true},
      {"Picture2", &f.Picture2, 8, 193, 300, 16, true},
      {"PKairo", &f.PKairo, 72, 216, 16, 10, false},
      {"PLeft(0)", &f.PLeft(0), 8, 216, 5, 8, false},
      {"PLeft(1)", &f.PLeft(1), 24, 216, 5, 8, false},
      {"PRight(0)", &f.PRight(0), 40, 216, 5, 8, false},
      {"PRight(1)", &f.PRight(1), 56, 216, 5, 8, false},
      {"LMsg", &f.LMsg, 0, 88, 305, 41, true},
      {"Shape1(0)", &f.Shape1(0), 328, 158, 73, 16, true},
      {"Shape1(1)", &f.Shape1(1), 328, 178, 73, 16, false},
      {"LStart(0)", &f.LStart(0), 336, 160, 57, 17, true},
      {"LStart(1)", &f.LStart(1), 336, 180, 57, 17, false},
      {"Label1(0)", &f.Label1(0), 320, 24, 97, 17, true},
      {"Label1(1)", &f.Label1(1), 320, 44, 97, 17, true},
      {"Label1(2)", &f.Label1(2), 320, 64, 97, 17, true},
  };
  for (const Placement& p : table) {
    EXPECT_EQ(p.control->left, p.left) << p.name;
    EXPECT_EQ(p.control->top, p.top) << p.name;
    EXPECT_EQ(p.control->width, p.width) << p.name;
    EXPECT_EQ(p.control->height, p.height) << p.name;
    EXPECT_EQ(p.control->visible, p.visible) << p.name;
  }
  EXPECT_EQ(f.Label1.Count(), 3U);
  EXPECT_EQ(f.LStart.Count(), 2U);
  EXPECT_EQ(f.Shape1.Count(), 2U);
}

TEST(Startup, TitleScreenTextsAndColours) {
  HeadlessGame h;
  h.Load();
  const Form1& f = h.game.form;
  EXPECT_EQ(f.caption, "Sorvane 1.05");
  EXPECT_EQ(f.backColor, kBlack);
  EXPECT_EQ(f.LMsg.caption, "Sorvane 1.05\r\n\r\nHighScore : 0");
  EXPECT_EQ(f.LMsg.foreColor, kWhite);
  EXPECT_TRUE(f.LMsg.transparent);
  EXPECT_EQ(f.LMsg.alignment, Alignment::kCentre);

  EXPECT_EQ(f.LStart(0).caption, "Start");
  EXPECT_EQ(f.LStart(0).foreColor, kGrey);
  EXPECT_EQ(f.Shape1(0).borderColor, kGrey);
  EXPECT_EQ(f.LStart(1).caption, "Continue");
  EXPECT_EQ(f.LStart(1).foreColor, kGrey);
  EXPECT_EQ(f.Shape1(1).borderColor, kGrey);
  EXPECT_TRUE(f.LStart(1).transparent);

  // The temperature label keeps its design caption and text colour, now on black.
  EXPECT_EQ(f.Label1(0).caption, "Label1");
  EXPECT_EQ(f.Label1(0).foreColor, kDefaultTextColor);
  EXPECT_EQ(f.Label1(0).backColor, kBlack);
  for (size_t i : {1U, 2U}) {
    EXPECT_EQ(f.Label1(i).caption, "") << i;
    EXPECT_EQ(f.Label1(i).foreColor, kWhite) << i;
    EXPECT_EQ(f.Label1(i).backColor, kBlack) << i;
    EXPECT_EQ(f.Label1(i).alignment, Alignment::kLeftJustify) << i;
    EXPECT_FALSE(f.Label1(i).transparent) << i;
  }
  EXPECT_EQ(f.Picture1.surface.BackColor(), kBlack);
  EXPECT_EQ(f.Picture2.surface.BackColor(), kBlack);
}

TEST(Startup, FillsTheFixedFieldsAndLeavesTheRestAtZero) {
  HeadlessGame h;
  h.Load();
  const GameState& s = h.game.state;
  EXPECT_EQ(s.StatusBuf, std::string(11, ' '));
  EXPECT_EQ(s.CrLf, "\r\n");
  EXPECT_EQ(s.CharW, 5);
  EXPECT_EQ(s.CharH, 8);
  EXPECT_EQ(s.KairoW, 16);
  EXPECT_EQ(s.KairoH, 10);
  EXPECT_EQ(s.FieldW, 300);
  EXPECT_EQ(s.FieldH, 185);
  EXPECT_EQ(s.KairoKeyColor, Rgb(255, 128, 64));
  EXPECT_EQ(s.BodyTemp, 0.0);
  EXPECT_EQ(s.Facing, 0);
  EXPECT_EQ(s.TriesLeft, 0);
  for (int i = kFreeUp; i <= kFreeLeft; ++i) {
    EXPECT_EQ(s.Free[static_cast<size_t>(i)], kFalse) << i;
  }
}

// The sprite frames, read back pixel by pixel: # white, . black.
TEST(Startup, SpriteImagesMatchTheirGrids) {
  HeadlessGame h;
  const Form1& f = h.game.form;
  struct Frame {
    const PictureBox* picture;
    std::vector<std::string> rows;
  };
  const std::vector<Frame> frames = {
      {&f.PLeft(0), {"..#..", "#....", ".###.", "..#.#", "..#..", ".##..", "#..#.", "#...#"}},
      {&f.PLeft(1), {"..#..", ".....", ".####", "#.#..", "..#..", "..#.#", ".#.#.", ".#..."}},
      {&f.PRight(0), {"..#..", "....#", ".###.", "#.#..", "..#..", "..##.", ".#..#", "#...#"}},
      {&f.PRight(1), {"..#..", ".....", "####.", "..#.#", "..#..", "#.#..", ".#.#.", "...#."}},
  };
  for (size_t k = 0; k < frames.size(); ++k) {
    for (int y = 0; y < 8; ++y) {
      for (int x = 0; x < 5; ++x) {
        const bool ink = frames[k].rows[static_cast<size_t>(y)][static_cast<size_t>(x)] == '#';
        EXPECT_EQ(frames[k].picture->surface.GetPixel(x, y), ink ? kWhite : kBlack)
            << "frame " << k << " at " << x << "," << y;
      }
    }
  }
  // Each right-facing frame mirrors the left-facing frame of the same index.
  for (size_t i = 0; i < 2; ++i) {
    for (int y = 0; y < 8; ++y) {
      for (int x = 0; x < 5; ++x) {
        EXPECT_EQ(f.PRight(i).surface.GetPixel(x, y), f.PLeft(i).surface.GetPixel(4 - x, y));
      }
    }
  }
  // The hand warmer: orange frame all round, black inside its border.
  const Surface& kairo = f.PKairo.surface;
  for (int x = 0; x < 16; ++x) {
    EXPECT_EQ(kairo.GetPixel(x, 0), Rgb(255, 128, 64));
    EXPECT_EQ(kairo.GetPixel(x, 9), Rgb(255, 128, 64));
  }
  for (int y = 0; y < 10; ++y) {
    EXPECT_EQ(kairo.GetPixel(0, y), Rgb(255, 128, 64));
    EXPECT_EQ(kairo.GetPixel(15, y), Rgb(255, 128, 64));
  }
  EXPECT_EQ(kairo.GetPixel(1, 1), kBlack);
  EXPECT_EQ(kairo.GetPixel(2, 4), Rgb(255, 128, 64));
}

TEST(Startup, MouseHitTestingFollowsVisibility) {
  HeadlessGame h;
  h.Load();
  Form1& f = h.game.form;
  EXPECT_EQ(HitTest(f, 340, 165).kind, MouseTarget::Kind::kMenuEntry);
  EXPECT_EQ(HitTest(f, 340, 165).index, 0);
  // Continue is hidden: its place is form background, as is the rim of a frame.
  EXPECT_EQ(HitTest(f, 340, 185).kind, MouseTarget::Kind::kFormBackground);
  EXPECT_EQ(HitTest(f, 329, 165).kind, MouseTarget::Kind::kFormBackground);
  EXPECT_EQ(HitTest(f, 100, 100).kind, MouseTarget::Kind::kOtherControl);
  EXPECT_EQ(HitTest(f, 330, 30).kind, MouseTarget::Kind::kOtherControl);
  EXPECT_EQ(HitTest(f, 415, 5).kind, MouseTarget::Kind::kFormBackground);
  f.LStart(1).visible = true;
  EXPECT_EQ(HitTest(f, 340, 185).index, 1);
}

}  // namespace
}  // namespace sorvane
