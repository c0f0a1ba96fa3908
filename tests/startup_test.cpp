// The title screen that start-up leaves: its golden image, its texts, the fixed state, the
// sprite images' rules and where the mouse finds the menu.
#include "game/startup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "game/high_score.h"
#include "tests/harness/headless_platform.h"
#include "toolkit/compose.h"

namespace sorvane {
namespace {

using testing::BlockTextRenderer;
using testing::HeadlessGame;

// The golden title screen, as text: a legend of the colours, the composed client area with one
// solid 6 x 10 block per character, the hidden sprite images and every control's box. One character
// per pixel, so a diff of the file shows what moved.
class GoldenText {
 public:
  void Image(const std::string& name, int width, int height,
             const std::function<Color(int, int)>& at) {
    body_ += "image " + name + " " + std::to_string(width) + "x" + std::to_string(height) + "\n";
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        body_ += Symbol(at(x, y));
      }
      body_ += "\n";
    }
  }
  void Box(const std::string& name, const Control& c) {
    body_ += "control " + name + " " + std::to_string(c.left) + " " + std::to_string(c.top) + " " +
             std::to_string(c.width) + " " + std::to_string(c.height) +
             (c.visible ? " shown\n" : " hidden\n");
  }
  std::string Text() const {
    std::string legend;
    for (size_t i = 0; i < colours_.size(); ++i) {
      std::array<char, 16> hex{};
      std::snprintf(hex.data(), hex.size(), "%06X", colours_[i]);
      legend += std::string("colour ") + kSymbols[i] + " " + hex.data() + "\n";
    }
    return kHeader + legend + body_;
  }

 private:
  static constexpr const char* kHeader =
      "# The title screen as start-up leaves it, written by startup_test. After a deliberate\n"
      "# change of the title screen: cmake --build <build folder> --target refresh-title-image\n"
      "# (review the diff). Colours are 0xBBGGRR.\n";
  static constexpr std::string_view kSymbols = ".#+o*=x%@&$~^-:;";

  char Symbol(Color c) {
    for (size_t i = 0; i < colours_.size(); ++i) {
      if (colours_[i] == c) {
        return kSymbols[i];
      }
    }
    colours_.push_back(c);
    return colours_.size() <= kSymbols.size() ? kSymbols[colours_.size() - 1] : '?';
  }

  std::vector<Color> colours_;
  std::string body_;
};

std::string TitleScreenText(const Form1& f) {
  BlockTextRenderer text;
  Frame frame;
  ComposeFrame(f, text, frame);
  GoldenText golden;
  golden.Image("frame", frame.width, frame.height, [&](int x, int y) { return frame.At(x, y); });
  const auto picture = [&](const std::string& name, const PictureBox& p) {
    golden.Image(name, p.surface.Width(), p.surface.Height(),
                 [&](int x, int y) { return p.surface.GetPixel(x, y); });
  };
  picture("PKairo", f.PKairo);
  for (size_t i = 0; i < 2; ++i) {
    picture("PLeft(" + std::to_string(i) + ")", f.PLeft(i));
    picture("PRight(" + std::to_string(i) + ")", f.PRight(i));
  }
  golden.Box("Picture1", f.Picture1);
  golden.Box("Picture2", f.Picture2);
  golden.Box("PKairo", f.PKairo);
  for (size_t i = 0; i < f.PLeft.Count(); ++i) {
    golden.Box("PLeft(" + std::to_string(i) + ")", f.PLeft(i));
  }
  for (size_t i = 0; i < f.PRight.Count(); ++i) {
    golden.Box("PRight(" + std::to_string(i) + ")", f.PRight(i));
  }
  golden.Box("LMsg", f.LMsg);
  for (size_t i = 0; i < f.Shape1.Count(); ++i) {
    golden.Box("Shape1(" + std::to_string(i) + ")", f.Shape1(i));
  }
  for (size_t i = 0; i < f.LStart.Count(); ++i) {
    golden.Box("LStart(" + std::to_string(i) + ")", f.LStart(i));
  }
  for (size_t i = 0; i < f.Label1.Count(); ++i) {
    golden.Box("Label1(" + std::to_string(i) + ")", f.Label1(i));
  }
  return golden.Text();
}

// The first line where two texts differ, numbered from 1, with the image it belongs to and both
// versions.
std::string FirstDifference(const std::string& want, const std::string& got) {
  std::istringstream a(want);
  std::istringstream b(got);
  std::string lineA;
  std::string lineB;
  std::string image;
  for (int n = 1;; ++n) {
    const bool moreA = static_cast<bool>(std::getline(a, lineA));
    const bool moreB = static_cast<bool>(std::getline(b, lineB));
    if (!moreA && !moreB) {
      return "";
    }
    if (lineA != lineB || moreA != moreB) {
      return "line " + std::to_string(n) + (image.empty() ? "" : " (" + image + ")") +
             "\n  golden: " + (moreA ? lineA : "(end)") +
             "\n  now:    " + (moreB ? lineB : "(end)");
    }
    if (lineA.starts_with("image ")) {
      image = lineA;
    }
  }
}

// The composed title screen, the sprite images and the control boxes, against the golden file.
// SORVANE_REFRESH_TITLE_IMAGE=1 rewrites the file instead (the refresh-title-image target).
TEST(Startup, TitleScreenMatchesItsGoldenImage) {
  HeadlessGame h;
  h.Load();
  const std::string now = TitleScreenText(h.game.form);
  const std::filesystem::path file = std::filesystem::path(SORVANE_GOLDEN_DIR) / "title_screen.txt";
  const char* refresh = std::getenv("SORVANE_REFRESH_TITLE_IMAGE");
  if (refresh != nullptr && std::string(refresh) == "1") {
    std::ofstream(file, std::ios::binary) << now;
    GTEST_SKIP() << "rewrote " << file;
  }
  std::ifstream in(file, std::ios::binary);
  ASSERT_TRUE(in) << "missing " << file;
  const std::string golden{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  EXPECT_TRUE(golden == now) << file << " differs at " << FirstDifference(golden, now);
}

// What a player sees at once: the playfield at the top left with the progress bar under it, the
// title centred in the playfield, Start in its grey frame at the lower right.
TEST(Startup, TheTitleScreenAsAPlayerSeesIt) {
  HeadlessGame h;
  h.Load();
  Form1& f = h.game.form;
  f.Picture1.surface.SetPixel(0, 0, kBlue);
  f.Picture2.surface.SetPixel(299, 15, kRed);
  BlockTextRenderer text;
  Frame frame;
  ComposeFrame(f, text, frame);

  EXPECT_EQ(frame.At(8, 8), kBlue);     // playfield origin
  EXPECT_EQ(frame.At(307, 208), kRed);  // progress bar's last pixel
  EXPECT_EQ(frame.At(3, 3), kBlack);    // form background
  // The Start frame's outline is grey, its inside is not painted by the shape.
  EXPECT_EQ(frame.At(328, 158), kGrey);
  EXPECT_EQ(frame.At(400, 173), kGrey);
  EXPECT_EQ(frame.At(364, 158), kGrey);
  // Hidden controls leave nothing: no Continue frame, no sprite images at the bottom edge.
  EXPECT_EQ(frame.At(328, 178), kBlack);
  EXPECT_EQ(frame.At(8 + 2, 216), kBlack);
  // "Start" is five 6-pixel blocks centred in the 57-pixel label at x 336: 336 + (57 - 30) / 2.
  EXPECT_EQ(frame.At(348, 165), kBlack);
  EXPECT_EQ(frame.At(349, 165), kGrey);
  EXPECT_EQ(frame.At(378, 165), kGrey);
  EXPECT_EQ(frame.At(379, 165), kBlack);
  // The title's first line, white, centred across the 300-pixel playfield (its label is 305
  // wide, so it sits up to 3 pixels right of the middle).
  int left = kClientWidth;
  int right = -1;
  for (int x = 0; x < kClientWidth; ++x) {
    if (frame.At(x, 100) == kWhite) {
      left = std::min(left, x);
      right = std::max(right, x);
    }
  }
  ASSERT_LT(left, right);
  EXPECT_GE(left, 8);
  EXPECT_LE(right, 307);
  EXPECT_LE(std::abs((left - 8) - (307 - right)), 6) << left << " " << right;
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

// The title names the stored best, and marks exactly the escape's 6000 as an escape.
TEST(Startup, TheTitleMarksAStoredEscapeAndNothingElse) {
  struct Case {
    const char* stored;
    const char* title;
  };
  for (const Case c : {Case{"5999", "Sorvane 1.05\r\n\r\nHighScore : 5999"},
                       Case{"6000", "Sorvane 1.05\r\n\r\nHighScore : 6000 ( 脱出成功 )"},
                       Case{"6001", "Sorvane 1.05\r\n\r\nHighScore : 6001"}}) {
    HeadlessGame writer;
    SaveHighScore(writer.game, c.stored);
    HeadlessGame h;
    h.platform.dataDir = writer.platform.dataDir;
    h.Load();
    EXPECT_EQ(h.game.state.HighScore, std::stoi(c.stored)) << c.stored;
    EXPECT_EQ(h.game.form.LMsg.caption, c.title) << c.stored;
    EXPECT_TRUE(h.platform.MessageBoxes().empty()) << c.stored;
  }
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

// Each right-facing frame mirrors the left-facing frame of the same index, and the hand warmer's
// image is framed in the key colour the probe looks for.
TEST(Startup, RightFramesMirrorTheLeftAndTheKairoIsFramedInItsKeyColour) {
  HeadlessGame h;
  h.Load();
  const Form1& f = h.game.form;
  for (size_t i = 0; i < 2; ++i) {
    for (int y = 0; y < h.game.state.CharH; ++y) {
      for (int x = 0; x < h.game.state.CharW; ++x) {
        EXPECT_EQ(f.PRight(i).surface.GetPixel(x, y), f.PLeft(i).surface.GetPixel(4 - x, y))
            << i << " at " << x << "," << y;
      }
    }
  }
  const Surface& kairo = f.PKairo.surface;
  const Color key = h.game.state.KairoKeyColor;
  for (int x = 0; x < h.game.state.KairoW; ++x) {
    EXPECT_EQ(kairo.GetPixel(x, 0), key);
    EXPECT_EQ(kairo.GetPixel(x, h.game.state.KairoH - 1), key);
  }
  for (int y = 0; y < h.game.state.KairoH; ++y) {
    EXPECT_EQ(kairo.GetPixel(0, y), key);
    EXPECT_EQ(kairo.GetPixel(h.game.state.KairoW - 1, y), key);
  }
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
  // A hidden label takes no mouse events: its place is form background.
  f.Label1(0).visible = false;
  EXPECT_EQ(HitTest(f, 330, 30).kind, MouseTarget::Kind::kFormBackground);
}

}  // namespace
}  // namespace sorvane
