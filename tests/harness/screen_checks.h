// The exact-frame checks every port's screen passes: frames painted through ShownPicture, as the
// shell paints them, sending only the areas it finds changed, are on screen exactly, every pixel
// of them, a change taken back included.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "platform/common/scaling.h"
#include "platform/common/shell.h"

namespace sorvane::testing {

inline void PaintBlock(Frame& f, int left, int top, int width, int height, Color c) {
  for (int y = top; y < top + height; ++y) {
    for (int x = left; x < left + width; ++x) {
      f.pixels[static_cast<size_t>(y) * static_cast<size_t>(f.width) + static_cast<size_t>(x)] =
          c | 0xFF000000U;
    }
  }
}

inline Frame BlackFrame() {
  Frame f;
  PaintBlock(f, 0, 0, f.width, f.height, kBlack);
  return f;
}

// One pixel of a port's screen read back, in its drawable's real pixels; none where the screen
// shows nothing of its own (a transparent pixel of a canvas).
using ScreenPixel = std::function<std::optional<Color>(int x, int y)>;

// The pixels of a drawable of at.drawable's size that differ from frame shown at placement at
// (each logical pixel a square of at.scale, black around it): 0 when the screen shows the whole
// frame exactly.
inline int WrongScreenPixels(const Frame& frame, const Placement& at, const ScreenPixel& pixel) {
  int wrong = 0;
  for (int y = 0; y < at.drawable.height; ++y) {
    for (int x = 0; x < at.drawable.width; ++x) {
      const int fx = x - at.offset.x;
      const int fy = y - at.offset.y;
      const bool inFrame =
          fx >= 0 && fy >= 0 && fx < frame.width * at.scale && fy < frame.height * at.scale;
      const Color expected = inFrame ? frame.At(fx / at.scale, fy / at.scale) : kBlack;
      const std::optional<Color> shown = pixel(x, y);
      wrong += shown && (*shown & 0xFFFFFFU) == expected ? 0 : 1;
    }
  }
  return wrong;
}

// A port's screen and how to read it back: the screen pixels that differ from frame
// (WrongScreenPixels).
struct ScreenUnderTest {
  Screen& screen;
  std::function<int(const Frame& frame)> wrongPixels;
};

// Paints frame, with no text over it, as changed in the boxes given; true when pixels went out.
inline bool PaintFrame(ShownPicture& picture, Screen& screen, const Frame& frame,
                       std::span<const Rect> changed) {
  return picture.Paint(screen, OutputFrame{frame, {}}, changed).sent;
}

inline bool PaintWholeFrame(ShownPicture& picture, Screen& screen, const Frame& frame) {
  const Rect whole{0, 0, kClientWidth, kClientHeight};
  return PaintFrame(picture, screen, frame, std::span<const Rect>(&whole, 1));
}

inline void ExpectEveryFrameOfASequenceShownExactly(const ScreenUnderTest& s) {
  ShownPicture picture;
  const Frame black = BlackFrame();
  struct Step {
    std::string what;
    std::function<void(Frame&)> change;  // applied to a black frame
  };
  const std::vector<Step> steps = {
      {"black", [](Frame&) {}},
      {"one pixel", [](Frame& f) { PaintBlock(f, 5, 5, 1, 1, kWhite); }},
      {"that pixel taken back", [](Frame&) {}},
      {"a pixel in the last, partial tile", [](Frame& f) { PaintBlock(f, 421, 216, 1, 1, kRed); }},
      {"a block across tiles", [](Frame& f) { PaintBlock(f, 14, 30, 40, 19, kBlue); }},
      {"the block moved by one", [](Frame& f) { PaintBlock(f, 15, 31, 40, 19, kBlue); }},
      {"two places at once",
       [](Frame& f) {
         PaintBlock(f, 0, 0, 3, 3, kGrey);
         PaintBlock(f, 300, 150, 20, 20, kLightBlue);
       }},
      {"every pixel", [](Frame& f) { PaintBlock(f, 0, 0, f.width, f.height, kWhite); }},
      {"black again", [](Frame&) {}},
  };
  for (const Step& step : steps) {
    Frame frame = black;
    step.change(frame);
    PaintWholeFrame(picture, s.screen, frame);
    ASSERT_EQ(s.wrongPixels(frame), 0) << step.what;
    // Painting it again finds nothing left to send.
    EXPECT_FALSE(PaintWholeFrame(picture, s.screen, frame)) << step.what;
  }
}

// As the shell hands frames in: each with the boxes it was composed again in, small ones
// painted as they are, large ones compared first, boxes past the edge or unchanged included.
inline void ExpectFramesWithTheirComposedBoxesShownExactly(const ScreenUnderTest& s) {
  ShownPicture picture;
  struct Step {
    std::string what;
    Rect box;                            // where the frame was composed again
    std::function<void(Frame&)> change;  // to the frame before, inside box
  };
  const std::vector<Step> steps = {
      {"a small box", {10, 10, 8, 8}, [](Frame& f) { PaintBlock(f, 12, 12, 3, 3, kWhite); }},
      {"the same box, black again",
       {10, 10, 8, 8},
       [](Frame& f) { PaintBlock(f, 12, 12, 3, 3, kBlack); }},
      {"a box composed again with nothing changed", {40, 40, 30, 30}, [](Frame&) {}},
      {"a box past the corner",
       {410, 200, 30, 30},
       [](Frame& f) { PaintBlock(f, 415, 210, 7, 7, kRed); }},
      {"a large box with one change in it",
       {0, 0, kClientWidth, kClientHeight / 2},
       [](Frame& f) { PaintBlock(f, 200, 50, 2, 2, kBlue); }},
      {"the whole client, a hover's recolouring",
       {0, 0, kClientWidth, kClientHeight},
       [](Frame& f) { PaintBlock(f, 300, 150, 20, 20, kLightBlue); }},
  };
  Frame frame = BlackFrame();
  ASSERT_TRUE(PaintWholeFrame(picture, s.screen, frame));
  for (const Step& step : steps) {
    step.change(frame);
    PaintFrame(picture, s.screen, frame, std::span<const Rect>(&step.box, 1));
    EXPECT_EQ(s.wrongPixels(frame), 0) << step.what;
  }
}

// Frames of blocks drawn at random places and sizes, each handed in with the boxes of what
// changed (and now and then a box composed again with nothing changed in it, or the whole
// client), over a run long enough to mix small boxes, large ones and many at once.
inline void ExpectRandomFramesWithTheirBoxesShownExactly(const ScreenUnderTest& s, uint32_t seed) {
  ShownPicture picture;
  std::mt19937 random(seed);
  const auto between = [&random](int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
  };
  const std::vector<Color> colours = {kBlack, kWhite, kRed, kBlue, kGrey, kLightBlue};
  Frame frame = BlackFrame();
  ASSERT_TRUE(PaintWholeFrame(picture, s.screen, frame));
  constexpr int kFrames = 40;
  for (int n = 0; n < kFrames; ++n) {
    std::vector<Rect> boxes;
    for (int blocks = between(1, 4); blocks > 0; --blocks) {
      const int width = between(1, between(0, 3) == 0 ? kClientWidth : 24);
      const int height = between(1, between(0, 3) == 0 ? kClientHeight : 24);
      const Rect block{between(0, kClientWidth - width), between(0, kClientHeight - height), width,
                       height};
      PaintBlock(frame, block.x, block.y, block.width, block.height,
                 colours[static_cast<size_t>(between(0, static_cast<int>(colours.size()) - 1))]);
      boxes.push_back(block);
    }
    switch (between(0, 5)) {
      case 0:
        boxes.push_back({between(0, kClientWidth - 10), between(0, kClientHeight - 10), 10, 10});
        break;
      case 1:
        boxes.push_back({0, 0, kClientWidth, kClientHeight});
        break;
      default:
        break;
    }
    PaintFrame(picture, s.screen, frame, boxes);
    ASSERT_EQ(s.wrongPixels(frame), 0) << "frame " << n << " of seed " << seed;
  }
}

// After the port lost its picture (reset, then spoilt by scribble), the whole frame is painted
// again.
inline void ExpectTheWholeFrameAfterAReset(const ScreenUnderTest& s,
                                           const std::function<void()>& reset,
                                           const std::function<void()>& scribble) {
  ShownPicture picture;
  Frame frame = BlackFrame();
  PaintBlock(frame, 100, 100, 10, 10, kWhite);
  ASSERT_TRUE(PaintWholeFrame(picture, s.screen, frame));
  reset();
  scribble();
  EXPECT_TRUE(PaintWholeFrame(picture, s.screen, frame));
  EXPECT_EQ(s.wrongPixels(frame), 0);
}

}  // namespace sorvane::testing
