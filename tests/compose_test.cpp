// Composition of the client area: pictures, then labels clipped to their boxes, then shapes.
#include "toolkit/compose.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/harness/headless_platform.h"

namespace sorvane {
namespace {

Frame ComposeTitle(Form1& form) {
  testing::BlockTextRenderer text;
  Frame frame;
  ComposeFrame(form, text, frame);
  return frame;
}

TEST(Compose, MessageLabelIsClippedToThePlayfield) {
  testing::HeadlessGame h;
  h.Load();
  Form1& f = h.game.form;
  f.LMsg.caption = std::string(60, 'x');  // 360 pixels: wider than the label and the field
  const Frame frame = ComposeTitle(f);
  const int top = 8 + 88 + 2;
  EXPECT_EQ(frame.At(8, top), kWhite);
  EXPECT_EQ(frame.At(307, top), kWhite);
  EXPECT_EQ(frame.At(308, top), kBlack);  // beyond the playfield's right edge
  EXPECT_EQ(frame.At(7, top), kBlack);
}

TEST(Compose, LinesStackAndEachIsCentred) {
  testing::HeadlessGame h;
  h.Load();
  Form1& f = h.game.form;
  f.LMsg.caption = "ab\r\nabcd";
  const Frame frame = ComposeTitle(f);
  const int left = 8;
  const int top = 8 + 88;
  // Line 1: 12 pixels centred in 305 -> x offset 146; line 2: 24 pixels -> offset 140.
  EXPECT_EQ(frame.At(left + 145, top + 1), kBlack);
  EXPECT_EQ(frame.At(left + 146, top + 1), kWhite);
  EXPECT_EQ(frame.At(left + 140, top + 13), kWhite);
  EXPECT_EQ(frame.At(left + 139, top + 13), kBlack);
  EXPECT_EQ(frame.At(left + 146, top + 11), kBlack);  // the gap between the lines
}

TEST(Compose, OpaqueLabelsPaintTheirBoxAndClipTheirText) {
  testing::HeadlessGame h;
  h.Load();
  Form1& f = h.game.form;
  f.backColor = kRed;
  f.Label1(1).caption = std::string(30, 'x');
  f.Label1(1).foreColor = kWhite;
  const Frame frame = ComposeTitle(f);
  EXPECT_EQ(frame.At(320, 44), kWhite);
  EXPECT_EQ(frame.At(416, 44), kWhite);
  EXPECT_EQ(frame.At(417, 44), kRed);         // past the label's 97 pixels
  EXPECT_EQ(frame.At(320, 44 + 12), kBlack);  // the label's own black background
  EXPECT_EQ(frame.At(319, 44), kRed);
}

// Every character a 6-pixel-wide block of the given height and ink coverage.
class SolidText final : public TextRenderer {
 public:
  SolidText(int height, uint8_t coverage) : height_(height), coverage_(coverage) {}
  const TextLine& RenderLine(const std::string& utf8) override {
    line_.width = static_cast<int>(utf8.size()) * 6;
    line_.height = height_;
    line_.coverage.assign(static_cast<size_t>(line_.width) * static_cast<size_t>(height_),
                          coverage_);
    return line_;
  }
  int LineHeight() const override { return 12; }

 private:
  int height_;
  uint8_t coverage_;
  TextLine line_;
};

// Text stops at the bottom row of its label's box even when the font is taller.
TEST(Compose, TextIsClippedAtTheBottomOfItsBox) {
  testing::HeadlessGame h;
  h.Load();
  Form1& f = h.game.form;
  f.backColor = kRed;
  f.Label1(1).caption = "x";
  f.Label1(1).foreColor = kWhite;
  SolidText tall(30, 255);
  Frame frame;
  ComposeFrame(f, tall, frame);
  const int bottom = f.Label1(1).top + f.Label1(1).height - 1;  // 60
  EXPECT_EQ(frame.At(321, bottom), kWhite);
  EXPECT_EQ(frame.At(321, bottom + 1), kRed);
}

// A transparent label paints only its ink, so the playfield shows between the letters; partial
// ink is mixed with what lies under it and rounded to the nearest level.
TEST(Compose, ATransparentLabelPaintsOnlyItsInkMixedAndRounded) {
  testing::HeadlessGame h;
  h.Load();
  Form1& f = h.game.form;
  f.Picture1.surface.SetBackColor(kBlue);
  f.LMsg.caption = "x";
  f.LMsg.foreColor = Rgb(200, 200, 200);
  ASSERT_TRUE(f.LMsg.transparent);
  SolidText faint(10, 200);
  Frame frame;
  ComposeFrame(f, faint, frame);
  const int top = f.Picture1.top + f.LMsg.top;
  const int left = f.Picture1.left + f.LMsg.left + (f.LMsg.width - 6) / 2;
  // 200 * 200 / 255 = 156.9 over the blue's 0 red and green; 255 * 55 + 200 * 200 over its blue.
  EXPECT_EQ(frame.At(left, top), Rgb(157, 157, (255 * 55 + 200 * 200 + 127) / 255));
  EXPECT_EQ(frame.At(left - 1, top), kBlue);
  EXPECT_EQ(frame.At(left, top + 10), kBlue);
  EXPECT_EQ(frame.At(f.Picture1.left + f.LMsg.left, top), kBlue);
}

// Only the playfield is shown, filled with a colour of its own for every pixel, wherever it
// lies: each frame pixel is then either the surface pixel under it or the form's background.
TEST(Compose, APictureIsCopiedPixelForPixelAndClippedAtEveryEdge) {
  struct Placement {
    int left, top;
  };
  const std::vector<Placement> placements = {
      {8, 8},       // where the form has it
      {-7, -5},     // over the left and top edges
      {300, 150},   // over the right and bottom edges
      {500, 8},     // wholly right of the client area, beside its rows
      {-310, 100},  // wholly left of it
      {8, 300},     // wholly below it
  };
  for (const Placement& at : placements) {
    testing::HeadlessGame h;
    h.Load();
    Form1& f = h.game.form;
    f.backColor = kRed;
    f.Picture2.visible = false;
    f.LMsg.visible = false;
    for (size_t i = 0; i < f.Label1.Count(); ++i) {
      f.Label1(i).visible = false;
    }
    for (size_t i = 0; i < f.LStart.Count(); ++i) {
      f.LStart(i).visible = false;
      f.Shape1(i).visible = false;
    }
    Surface& field = f.Picture1.surface;
    for (int y = 0; y < field.Height(); ++y) {
      for (int x = 0; x < field.Width(); ++x) {
        field.SetPixel(x, y, Rgb(static_cast<uint32_t>(x & 0xFF), static_cast<uint32_t>(y), 1));
      }
    }
    f.Picture1.left = at.left;
    f.Picture1.top = at.top;
    const Frame frame = ComposeTitle(f);
    int wrong = 0;
    for (int y = 0; y < kClientHeight; ++y) {
      for (int x = 0; x < kClientWidth; ++x) {
        const int px = x - at.left;
        const int py = y - at.top;
        const bool inside = px >= 0 && px < f.Picture1.width && py >= 0 && py < f.Picture1.height;
        wrong += frame.At(x, y) == (inside ? field.GetPixel(px, py) : kRed) ? 0 : 1;
      }
    }
    EXPECT_EQ(wrong, 0) << "playfield at " << at.left << ", " << at.top;
  }
}

// An opaque label pushed out of the playfield that clips it paints nothing at all.
TEST(Compose, AnOpaqueLabelOutsideItsClipPaintsNothing) {
  testing::HeadlessGame h;
  h.Load();
  Form1& f = h.game.form;
  f.LMsg.transparent = false;
  f.LMsg.backColor = kBlue;
  f.LMsg.caption = std::string(3, 'x');
  f.LMsg.left = 320;  // beyond the playfield's 300 columns, beside its rows
  const Frame frame = ComposeTitle(f);
  for (int y = 0; y < kClientHeight; ++y) {
    for (int x = 0; x < kClientWidth; ++x) {
      ASSERT_NE(frame.At(x, y), kBlue) << x << ", " << y;
    }
  }
}

TEST(Compose, CaptionLinesSplitAtLineEnds) {
  EXPECT_EQ(CaptionLines("a\r\n\r\nb"), (std::vector<std::string>{"a", "", "b"}));
  EXPECT_EQ(CaptionLines("a\nb"), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(CaptionLines(""), (std::vector<std::string>{""}));
}

}  // namespace
}  // namespace sorvane
