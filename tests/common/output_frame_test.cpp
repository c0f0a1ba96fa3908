// The window's picture: pixel-exact scaling with the labels' text drawn at the output's size.
#include "platform/common/output_frame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <span>
#include <string>
#include <vector>

#include "platform/common/form_signature.h"
#include "platform/common/pause_overlay.h"
#include "tests/harness/headless_platform.h"

namespace sorvane {
namespace {

// Glyphs whose coverage varies from pixel to pixel (0 and 255 included) and grows with the
// scale, as a font opened at 12 x scale pixels does.
class PatternText final : public TextRenderer {
 public:
  explicit PatternText(int scale) : scale_(scale) {}
  const TextLine& RenderLine(const std::string& utf8) override {
    line_.width = static_cast<int>(utf8.size()) * 6 * scale_;
    line_.height = 11 * scale_;
    line_.coverage.resize(static_cast<size_t>(line_.width) * static_cast<size_t>(line_.height));
    for (int y = 0; y < line_.height; ++y) {
      for (int x = 0; x < line_.width; ++x) {
        const auto c = static_cast<unsigned char>(utf8[static_cast<size_t>(x / (6 * scale_))]);
        const int v = (x * 7 + y * 13 + c) % 9;
        line_.coverage[static_cast<size_t>(y) * static_cast<size_t>(line_.width) +
                       static_cast<size_t>(x)] = static_cast<uint8_t>(v == 0   ? 0
                                                                      : v == 8 ? 255
                                                                               : v * 31);
      }
    }
    return line_;
  }
  int LineHeight() const override { return 12 * scale_; }

 private:
  int scale_;
  TextLine line_;
};

// Every line one output pixel of half coverage at its start: ink that lies on one block's
// first pixel alone.
class DotText final : public TextRenderer {
 public:
  const TextLine& RenderLine(const std::string& /*utf8*/) override { return line_; }
  int LineHeight() const override { return 1; }

 private:
  TextLine line_{1, 1, {128}};
};

constexpr PixelLayout kXrgb{16, 8, 0, 0};

struct Canvas {
  Canvas(int w, int h) : size{w, h}, pixels(static_cast<size_t>(w) * static_cast<size_t>(h)) {}
  PixelTarget Target() { return {pixels.data(), size.width, size}; }
  uint32_t At(int x, int y) const {
    return pixels[static_cast<size_t>(y) * static_cast<size_t>(size.width) +
                  static_cast<size_t>(x)];
  }
  Size size;
  std::vector<uint32_t> pixels;
};

uint32_t ToXrgb(Color c) { return (RedOf(c) << 16) | (GreenOf(c) << 8) | BlueOf(c); }

Rect Whole() { return {0, 0, kClientWidth, kClientHeight}; }

// Form states that put text where the composition's order matters.
struct FormCase {
  const char* name;
  std::function<void(Form1&)> change;
};

std::vector<FormCase> Cases() {
  return {
      {"title screen", [](Form1&) {}},
      {"message over the playfield, clipped by it",
       [](Form1& f) {
         f.LMsg.visible = true;
         f.LMsg.caption = "Frozen\r\nagain and again and again and again and again and again";
         f.LMsg.alignment = Alignment::kCentre;
       }},
      {"a shape's edge across a caption",
       [](Form1& f) {
         f.Shape1(0).top = f.LStart(0).top + 4;
         f.Shape1(0).left = f.LStart(0).left + 10;
         f.Shape1(0).borderColor = kRed;  // not the caption's own grey
       }},
      {"a transparent label over another's text",
       [](Form1& f) {
         f.Label1(0).caption = "36.5 degrees";
         Label& start = f.LStart(0);
         start.transparent = true;
         start.top = f.Label1(0).top;
         start.left = f.Label1(0).left + 3;
         start.foreColor = kRed;
       }},
      {"an opaque label over another's text",
       [](Form1& f) {
         f.Label1(0).caption = "36.5 degrees";
         Label& start = f.LStart(0);
         start.transparent = false;
         start.backColor = kBlue;
         start.top = f.Label1(0).top + 5;
         start.left = f.Label1(0).left + 20;
       }},
  };
}

TEST(OutputFrame, AtScaleOneItPaintsExactlyTheComposedFrame) {
  for (const FormCase& c : Cases()) {
    for (const bool paused : {false, true}) {
      testing::HeadlessGame h;
      h.Load();
      c.change(h.game.form);
      PatternText text(1);
      Frame composed;
      ComposeFrame(h.game.form, text, composed);
      if (paused) {
        DrawPauseOverlay(composed, text);
      }
      OutputFrame output;
      ComposeOutputFrame(h.game.form, paused, output);
      Canvas canvas(kClientWidth, kClientHeight);
      PaintOutputArea(output, Whole(), 1, {0, 0}, kXrgb, canvas.Target(), text);
      int wrong = 0;
      for (int y = 0; y < kClientHeight; ++y) {
        for (int x = 0; x < kClientWidth; ++x) {
          wrong += canvas.At(x, y) != ToXrgb(composed.At(x, y)) ? 1 : 0;
        }
      }
      EXPECT_EQ(wrong, 0) << c.name << (paused ? ", paused" : "");
    }
  }
}

// True when the scale x scale block of logical pixel (x, y) holds one colour.
bool UniformBlock(const Canvas& canvas, int x, int y, int scale) {
  const uint32_t first = canvas.At(x * scale, y * scale);
  for (int dy = 0; dy < scale; ++dy) {
    for (int dx = 0; dx < scale; ++dx) {
      if (canvas.At(x * scale + dx, y * scale + dy) != first) {
        return false;
      }
    }
  }
  return true;
}

TEST(OutputFrame, AtThreeTimesTextIsFinerThanBlocksWhileThePlayfieldIsExact) {
  testing::HeadlessGame h;
  h.Load();
  Form1& f = h.game.form;
  for (int y = 0; y < f.Picture1.height; ++y) {
    for (int x = 0; x < f.Picture1.width; ++x) {
      f.Picture1.surface.SetPixel(x, y, Rgb(static_cast<uint32_t>(x), static_cast<uint32_t>(y), 9));
    }
  }
  constexpr int kScale = 3;
  OutputFrame output;
  ComposeOutputFrame(f, false, output);
  PatternText text(kScale);
  Canvas canvas(kClientWidth * kScale, kClientHeight * kScale);
  PaintOutputArea(output, Whole(), kScale, {0, 0}, kXrgb, canvas.Target(), text);

  // The playfield's own pixels (the title's message lies over part of it) are exact blocks.
  const auto underText = [&](int x, int y) {
    return std::any_of(output.text.begin(), output.text.end(), [&](const TextBlock& b) {
      return x >= b.clip.x && y >= b.clip.y && x < b.clip.x + b.clip.width &&
             y < b.clip.y + b.clip.height;
    });
  };
  int playfieldPixels = 0;
  int exactBlocks = 0;
  for (int y = f.Picture1.top; y < f.Picture1.top + f.Picture1.height; ++y) {
    for (int x = f.Picture1.left; x < f.Picture1.left + f.Picture1.width; ++x) {
      if (underText(x, y)) {
        continue;
      }
      ++playfieldPixels;
      exactBlocks += UniformBlock(canvas, x, y, kScale) &&
                             canvas.At(x * kScale, y * kScale) == ToXrgb(output.pixels.At(x, y))
                         ? 1
                         : 0;
    }
  }
  EXPECT_GT(playfieldPixels, f.Picture1.width * f.Picture1.height / 2);
  EXPECT_EQ(exactBlocks, playfieldPixels);

  const Label& start = f.LStart(0);
  int mixedBlocks = 0;
  for (int y = start.top; y < start.top + start.height; ++y) {
    for (int x = start.left; x < start.left + start.width; ++x) {
      mixedBlocks += UniformBlock(canvas, x, y, kScale) ? 0 : 1;
    }
  }
  EXPECT_GT(mixedBlocks, start.width * start.height / 4) << "the caption was not drawn finely";
  // The logical pixels under the caption carry none of it.
  EXPECT_EQ(output.pixels.At(start.left + start.width / 2, start.top + start.height / 2),
            start.backColor);
}

TEST(OutputFrame, PaintingOnlyTheChangedAreasGivesTheWholePicture) {
  testing::HeadlessGame h;
  h.Load();
  Form1& f = h.game.form;
  // Each step changes what one present must bring on screen; captions change on unchanged
  // backgrounds, which only the text blocks can reveal.
  const std::vector<std::function<void(bool&)>> steps = {
      [&](bool&) { f.Label1(0).caption = "36.5"; },
      [&](bool&) { f.Label1(0).caption = "36.4"; },
      [&](bool& paused) { paused = true; },
      [&](bool&) { f.LStart(0).caption = "Again"; },
      [&](bool& paused) { paused = false; },
      [&](bool&) { f.Shape1(0).visible = false; },
      [&](bool&) { f.LStart(0).visible = false; },
      [&](bool&) {
        f.LMsg.visible = true;
        f.LMsg.caption = "Frozen";
        f.Picture1.surface.SetPixel(40, 50, kRed);
      },
      [&](bool&) { f.LMsg.caption = ""; },
  };
  constexpr int kScale = 2;
  const Point offset{3, 5};
  PatternText text(kScale);
  Canvas incremental(kClientWidth * kScale + 6, kClientHeight * kScale + 10);
  OutputFrame shown;
  bool paused = false;
  ComposeOutputFrame(f, paused, shown);
  PaintOutputArea(shown, Whole(), kScale, offset, kXrgb, incremental.Target(), text);
  const ScaledPixels canvas{incremental.Target(), kXrgb, kScale, offset};
  const Rect whole = Whole();
  for (size_t i = 0; i < steps.size(); ++i) {
    steps[i](paused);
    OutputFrame next;
    ComposeOutputFrame(f, paused, next);
    const std::vector<Rect> areas =
        OutputAreasToPaint(shown, next, std::span<const Rect>(&whole, 1), canvas);
    EXPECT_FALSE(areas.empty()) << "step " << i;
    for (const Rect& area : areas) {
      PaintOutputArea(next, area, kScale, offset, kXrgb, incremental.Target(), text);
    }
    Canvas painted(incremental.size.width, incremental.size.height);
    PaintOutputArea(next, Whole(), kScale, offset, kXrgb, painted.Target(), text);
    EXPECT_EQ(incremental.pixels, painted.pixels) << "step " << i;
    shown = next;
  }
  // Nothing changed: only the places under ink are painted again, the pixels found unchanged.
  OutputFrame same;
  ComposeOutputFrame(f, paused, same);
  for (const Rect& area :
       OutputAreasToPaint(shown, same, std::span<const Rect>(&whole, 1), canvas)) {
    EXPECT_TRUE(std::any_of(
        same.text.begin(), same.text.end(),
        [&area](const TextBlock& block) { return Intersect(block.clip, area) == area; }))
        << "area " << area.x << "," << area.y << " lies under no caption";
  }
}

// A two-pixel mask at scale 3: a line one output pixel wide along the inside of its edge, blended
// over what lies beneath, nothing where something lies above it or outside its clip.
TEST(OutputFrame, AnOutlineIsAThinLineAtTheOutputsResolution) {
  OutputFrame frame;
  std::fill(frame.pixels.pixels.begin(), frame.pixels.pixels.end(), kBlack);
  OutlineBlock outline;
  outline.left = 10;
  outline.top = 20;
  outline.width = 2;
  outline.height = 1;
  outline.mask = {1, 1};
  outline.clip = Whole();
  outline.ink = kWhite;
  outline.alpha = 255;
  struct Case {
    const char* what;
    Rect clip;
    std::vector<Rect> above;
    int inked;  // target pixels the line covers
  };
  // Each block 3 x 3: its top and bottom rows, and the open end's middle pixel.
  const std::vector<Case> cases = {
      {"whole", Whole(), {}, 14},
      {"half clipped", {0, 0, 11, kClientHeight}, {}, 7},
      {"half under a panel", Whole(), {{11, 20, 1, 1}}, 7},
      {"out of its clip", {0, 0, 5, 5}, {}, 0},
  };
  constexpr int kScale = 3;
  PatternText text(kScale);
  for (const Case& c : cases) {
    OutlineBlock laid = outline;
    laid.clip = c.clip;
    laid.above = c.above;
    frame.outlines = {laid};
    Canvas canvas(kClientWidth * kScale, kClientHeight * kScale);
    PaintOutputArea(frame, Whole(), kScale, {0, 0}, kXrgb, canvas.Target(), text);
    // Painting an area again, or one overlapping it, gives the same pixels: blended once.
    const std::vector<uint32_t> once = canvas.pixels;
    PaintOutputArea(frame, {9, 19, 3, 3}, kScale, {0, 0}, kXrgb, canvas.Target(), text);
    EXPECT_EQ(canvas.pixels, once) << c.what;
    const auto inked = std::count_if(once.begin(), once.end(),
                                     [](uint32_t p) { return (p & 0xFFFFFFU) == 0xFFFFFFU; });
    EXPECT_EQ(inked, c.inked) << c.what;
  }
}

// Where an outline was and where it is are painted again, so the picture stays what a whole
// paint shows as the outline comes, moves, goes under a panel and goes.
TEST(OutputFrame, AnOutlineThatComesMovesOrGoesIsRepaintedWhereItWasAndIs) {
  testing::HeadlessGame h;
  h.Load();
  OutputFrame base;
  ComposeOutputFrame(h.game.form, false, base);
  OutlineBlock outline;
  outline.width = 3;
  outline.height = 3;
  outline.mask = {1, 1, 1, 1, 1, 1, 1, 1, 1};
  outline.clip = {8, 8, 300, 185};
  outline.ink = 0xFFE0A0;
  outline.alpha = 150;
  const auto at = [outline](int left, int top, std::vector<Rect> above = {}) {
    OutlineBlock moved = outline;
    moved.left = left;
    moved.top = top;
    moved.above = std::move(above);
    return std::vector<OutlineBlock>{moved};
  };
  const std::vector<std::vector<OutlineBlock>> steps = {
      at(100, 100), at(101, 100), at(140, 60), at(306, 60), at(140, 60, {{140, 60, 2, 2}}), {},
  };
  constexpr int kScale = 3;
  PatternText text(kScale);
  Canvas incremental(kClientWidth * kScale, kClientHeight * kScale);
  OutputFrame shown = base;
  PaintOutputArea(shown, Whole(), kScale, {0, 0}, kXrgb, incremental.Target(), text);
  const ScaledPixels canvas{incremental.Target(), kXrgb, kScale, {0, 0}};
  for (size_t i = 0; i < steps.size(); ++i) {
    OutputFrame next = base;
    next.outlines = steps[i];
    const std::vector<Rect> none;
    for (const Rect& area : OutputAreasToPaint(shown, next, none, canvas)) {
      PaintOutputArea(next, area, kScale, {0, 0}, kXrgb, incremental.Target(), text);
    }
    Canvas whole(incremental.size.width, incremental.size.height);
    PaintOutputArea(next, Whole(), kScale, {0, 0}, kXrgb, whole.Target(), text);
    EXPECT_EQ(incremental.pixels, whole.pixels) << "step " << i;
    shown.outlines = next.outlines;
  }
}

TEST(OutputFrame, SmallComposedBoxesArePaintedAsTheyAreLargeOnesOnlyWhereTheyChanged) {
  testing::HeadlessGame h;
  h.Load();
  OutputFrame shown;
  ComposeOutputFrame(h.game.form, false, shown);
  PatternText text(1);
  Canvas painted(kClientWidth, kClientHeight);
  PaintOutputArea(shown, Whole(), 1, {0, 0}, kXrgb, painted.Target(), text);
  const ScaledPixels canvas{painted.Target(), kXrgb, 1, {0, 0}};
  OutputFrame next = shown;
  next.pixels.pixels[static_cast<size_t>(50) * kClientWidth + 60] = kRed;
  const Rect small{55, 45, 20, 20};
  const Rect large{0, 0, kClientWidth, kClientHeight / 2};
  const Rect pastTheEdge{410, 200, 30, 30};
  const Rect edgeInside{410, 200, kClientWidth - 410, kClientHeight - 200};
  EXPECT_EQ(OutputAreasToPaint(shown, next, std::span<const Rect>(&small, 1), canvas),
            std::vector<Rect>{small});
  EXPECT_EQ(OutputAreasToPaint(shown, shown, std::span<const Rect>(&pastTheEdge, 1), canvas),
            std::vector<Rect>{edgeInside});
  // A large box: the changed pixel, and the places where the canvas shows ink rather than the
  // frame's pixels, painted again; nothing else.
  const std::vector<Rect> areas =
      OutputAreasToPaint(shown, next, std::span<const Rect>(&large, 1), canvas);
  const auto has = [&areas](const Rect& r) {
    return std::find(areas.begin(), areas.end(), r) != areas.end();
  };
  const Rect changedPixel{60, 50, 1, 1};
  EXPECT_TRUE(has(changedPixel));
  for (const TextBlock& block : shown.text) {
    if (const Rect inked = Intersect(block.clip, large); !inked.Empty()) {
      EXPECT_TRUE(has(inked)) << "the caption at " << inked.x << "," << inked.y;
    }
  }
  for (const Rect& area : areas) {
    EXPECT_TRUE(area == changedPixel || std::any_of(shown.text.begin(), shown.text.end(),
                                                    [&area](const TextBlock& b) {
                                                      return Intersect(b.clip, area) == area;
                                                    }))
        << "area " << area.x << "," << area.y << " is neither changed nor inked";
  }
  // A caption that changed adds its clip either way.
  ASSERT_FALSE(next.text.empty());
  next.text.front().caption += "!";
  const std::vector<Rect> withText =
      OutputAreasToPaint(shown, next, std::span<const Rect>(&small, 1), canvas);
  EXPECT_NE(std::find(withText.begin(), withText.end(), next.text.front().clip), withText.end());
}

// The composer keeps its text blocks while no label, shape or playfield moved: after each
// change, with a playfield pixel changed too so that only boxes are composed again, its frame
// equals one composed whole, text blocks included.
TEST(OutputFrame, TheComposersTextFollowsEveryChangeThatMovesIt) {
  struct Case {
    std::string name;
    std::function<void(Form1&)> change;
  };
  const std::vector<Case> cases = {
      {"nothing else", [](Form1&) {}},
      {"status label text", [](Form1& f) { f.Label1(1).caption = "12m"; }},
      {"message text", [](Form1& f) { f.LMsg.caption = "GO"; }},
      {"message colour", [](Form1& f) { f.LMsg.foreColor = kRed; }},
      {"frame over a label",
       [](Form1& f) {
         Shape& frame = f.Shape1(0);
         frame.visible = true;
         frame.left = f.Label1(1).left + 2;
         frame.top = f.Label1(1).top + 1;
       }},
      {"playfield moved", [](Form1& f) { f.Picture1.left += 3; }},
      {"playfield hidden", [](Form1& f) { f.Picture1.visible = false; }},
  };
  for (const Case& c : cases) {
    testing::HeadlessGame h;
    h.Load();
    Form1& form = h.game.form;
    form.LMsg.visible = true;
    form.LMsg.caption = "READY";
    OutputComposer composer;
    composer.Update(form, false, SignatureOf(form));
    form.Picture1.surface.SetPixel(5, 5, kBlue);
    c.change(form);
    composer.Update(form, false, SignatureOf(form));
    OutputFrame whole;
    ComposeOutputFrame(form, false, whole);
    EXPECT_EQ(composer.Frame().pixels.pixels, whole.pixels.pixels) << c.name;
    EXPECT_EQ(composer.Frame().text, whole.text) << c.name;
  }
}

TEST(OutputFrame, BoxesInsideAnotherArePaintedOnceWithTheirOuterBox) {
  testing::HeadlessGame h;
  h.Load();
  OutputFrame shown;
  ComposeOutputFrame(h.game.form, false, shown);
  const Rect body{90, 112, 6, 65};
  const Rect topRow{91, 112, 5, 1};
  const Rect newRow{90, 114, 5, 1};
  const Rect beside{95, 100, 10, 20};  // overlaps the body, not inside it
  const Rect pastTheEdge{410, 200, 30, 30};
  const Rect edgeInside{410, 200, kClientWidth - 410, kClientHeight - 200};
  const Rect inTheEdge{415, 210, 5, 5};
  struct Case {
    std::vector<Rect> boxes;
    std::vector<Rect> painted;
  };
  const Case cases[] = {
      {{topRow, body, newRow}, {body}},         {{body, topRow, beside}, {body, beside}},
      {{body, body, topRow, body}, {body}},     {{beside, body}, {beside, body}},
      {{inTheEdge, pastTheEdge}, {edgeInside}},
  };
  Canvas painted(kClientWidth, kClientHeight);
  const ScaledPixels canvas{painted.Target(), kXrgb, 1, {0, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(OutputAreasToPaint(shown, shown, c.boxes, canvas), c.painted)
        << c.boxes.size() << " boxes, first " << c.boxes.front().x << "," << c.boxes.front().y;
  }
  // A window's kept room gives every answer as fresh room does, whatever the frames before left
  // in it: the cases one after another, both ways round, with the whole frame compared between.
  PaintAreas kept;
  const Rect whole = Whole();
  for (const bool reversed : {false, true}) {
    for (size_t i = 0; i < std::size(cases); ++i) {
      const Case& c = cases[reversed ? std::size(cases) - 1 - i : i];
      EXPECT_EQ(OutputAreasToPaint(shown, shown, c.boxes, canvas, kept), c.painted)
          << c.boxes.size() << " boxes, first " << c.boxes.front().x << "," << c.boxes.front().y
          << (reversed ? ", reversed" : "");
      EXPECT_EQ(OutputAreasToPaint(shown, shown, std::span<const Rect>(&whole, 1), canvas, kept),
                OutputAreasToPaint(shown, shown, std::span<const Rect>(&whole, 1), canvas));
    }
  }
}

// The canvas read back in place of a copy of the frame it shows brings the same picture about,
// also where a pixel under the ink of a caption or an outline takes the colour the ink shows
// there (the caption's ink a dot on that pixel alone).
TEST(OutputFrame, AreasFoundOnTheCanvasBringTheWholePictureAbout) {
  testing::HeadlessGame h;
  h.Load();
  Form1& f = h.game.form;
  constexpr int kScale = 3;
  const Point offset{3, 5};
  DotText text;
  Canvas incremental(kClientWidth * kScale + 6, kClientHeight * kScale + 10);
  const ScaledPixels canvas{incremental.Target(), kXrgb, kScale, offset};
  OutlineBlock outline;
  outline.left = 50;  // under no caption
  outline.top = 50;
  outline.width = 1;  // a ring inside one block alone
  outline.height = 1;
  outline.mask = {1};
  outline.clip = {8, 8, 300, 185};
  outline.ink = 0xFFE0A0;
  outline.alpha = 150;
  bool paused = false;
  bool outlined = false;
  // Inside box, a pixel of next whose block shows ink partly covering it now takes the colour
  // the block shows.
  const auto takeInkedLook = [&](OutputFrame& next, Rect box, Color ink) {
    for (int y = box.y; y < box.y + box.height; ++y) {
      for (int x = box.x; x < box.x + box.width; ++x) {
        const uint32_t seen = incremental.At(offset.x + x * kScale, offset.y + y * kScale);
        if (seen != ToXrgb(next.pixels.At(x, y)) && seen != ToXrgb(ink)) {
          next.pixels.pixels[static_cast<size_t>(y) * kClientWidth + static_cast<size_t>(x)] =
              Rgb((seen >> 16) & 0xFFU, (seen >> 8) & 0xFFU, seen & 0xFFU);
          return;
        }
      }
    }
    ADD_FAILURE() << "no ink in the box";
  };
  enum class Trap { kNone, kUnderCaption, kUnderOutline };
  struct Step {
    std::function<void()> change;
    Trap trap;
  };
  const Step steps[] = {
      {[&] {
         f.Label1(0).caption = "36.5";
         f.Label1(0).foreColor = kWhite;
         f.Label1(0).alignment = Alignment::kLeftJustify;  // the dot on its box's first block
       },
       Trap::kNone},
      {[] {}, Trap::kUnderCaption},
      {[&] { outlined = true; }, Trap::kNone},
      {[] {}, Trap::kUnderOutline},
      {[&] { paused = true; }, Trap::kNone},
      {[&] {
         paused = false;
         outlined = false;
         f.Shape1(0).visible = false;
       },
       Trap::kNone},
      {[] {}, Trap::kNone},
  };
  OutputFrame shown;
  ComposeOutputFrame(f, paused, shown);
  PaintOutputArea(shown, Whole(), kScale, offset, kXrgb, incremental.Target(), text);
  for (size_t i = 0; i < std::size(steps); ++i) {
    steps[i].change();
    OutputFrame next;
    ComposeOutputFrame(f, paused, next);
    if (outlined) {
      next.outlines = {outline};
    }
    if (steps[i].trap == Trap::kUnderCaption) {
      const auto temperature = std::find_if(shown.text.begin(), shown.text.end(),
                                            [](const TextBlock& b) { return b.caption == "36.5"; });
      ASSERT_NE(temperature, shown.text.end());
      takeInkedLook(next, temperature->clip, temperature->ink);
    } else if (steps[i].trap == Trap::kUnderOutline) {
      takeInkedLook(next, outline.Box(), outline.ink);
    }
    const Rect whole = Whole();
    for (const Rect& area :
         OutputAreasToPaint(shown, next, std::span<const Rect>(&whole, 1), canvas)) {
      PaintOutputArea(next, area, kScale, offset, kXrgb, incremental.Target(), text);
    }
    Canvas expected(incremental.size.width, incremental.size.height);
    PaintOutputArea(next, Whole(), kScale, offset, kXrgb, expected.Target(), text);
    EXPECT_EQ(incremental.pixels, expected.pixels) << "step " << i;
    shown = next;
  }
}
}  // namespace
}  // namespace sorvane
