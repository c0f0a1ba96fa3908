// Composition of the client area: pictures, then labels clipped to their boxes, then shapes.
#include "shell/compose.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/harness/headless_platform.h"

namespace sorvane {
namespace {

// Every character is a solid 6 x 10 block, so text positions can be read back exactly.
class BlockText final : public TextRenderer {
 public:
  const TextLine& RenderLine(const std::string& utf8) override {
    line_.width = static_cast<int>(utf8.size()) * 6;
    line_.height = 10;
    line_.coverage.assign(static_cast<size_t>(line_.width) * 10U, 255);
    return line_;
  }
  int LineHeight() const override { return 12; }

 private:
  TextLine line_;
};

Frame ComposeTitle(Form1& form) {
  BlockText text;
  Frame frame;
  ComposeFrame(form, text, frame);
  return frame;
}

TEST(Compose, TitleScreenLayout) {
  testing::HeadlessGame h;
  h.Load();
  Form1& f = h.game.form;
  f.Picture1.surface.SetPixel(0, 0, kBlue);
  f.Picture2.surface.SetPixel(299, 15, kRed);
  const Frame frame = ComposeTitle(f);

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

TEST(Compose, CaptionLinesSplitAtLineEnds) {
  EXPECT_EQ(CaptionLines("a\r\n\r\nb"), (std::vector<std::string>{"a", "", "b"}));
  EXPECT_EQ(CaptionLines("a\nb"), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(CaptionLines(""), (std::vector<std::string>{""}));
}

}  // namespace
}  // namespace sorvane
