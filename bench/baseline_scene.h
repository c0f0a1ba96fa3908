// What the baseline presenters change 50 times a second, as a run changes it: a walking figure,
// a dozen falling icicle outlines and two labels, drawn straight at the output's scale into the
// presenter's pixels. Each presenter sends the boxes changed its own way.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <vector>

namespace baseline {

constexpr int kWidth = 422;
constexpr int kHeight = 217;

struct Box {
  int x;
  int y;
  int w;
  int h;
};

// 0xRRGGBB with the presenter's alpha, if it has one.
struct Colours {
  uint32_t black;
  uint32_t grey;
  uint32_t white;
  uint32_t blue;
};

class Canvas {
 public:
  Canvas(uint32_t* pixels, int pitch, int scale, int offsetX, int offsetY)
      : pixels_(pixels), pitch_(pitch), scale_(scale), ox_(offsetX), oy_(offsetY) {}

  // A logical box filled, or only its outline, in screen pixels.
  void Fill(Box b, uint32_t colour) {
    for (int y = b.y * scale_; y < (b.y + b.h) * scale_; ++y) {
      std::fill_n(pixels_ + static_cast<ptrdiff_t>(oy_ + y) * pitch_ +
                      static_cast<ptrdiff_t>(ox_ + b.x * scale_),
                  b.w * scale_, colour);
    }
  }
  void Outline(Box b, uint32_t colour) {
    Fill({b.x, b.y, b.w, 1}, colour);
    Fill({b.x, b.y + b.h - 1, b.w, 1}, colour);
    Fill({b.x, b.y, 1, b.h}, colour);
    Fill({b.x + b.w - 1, b.y, 1, b.h}, colour);
  }
  // A logical box in screen pixels.
  Box Screen(Box b) const {
    return {ox_ + b.x * scale_, oy_ + b.y * scale_, b.w * scale_, b.h * scale_};
  }

 private:
  uint32_t* pixels_;
  int pitch_;
  int scale_;
  int ox_;
  int oy_;
};

class Scene {
 public:
  // Draws a label's text into its box at frame n; false leaves bars standing in for the digits.
  using LabelText = std::function<bool(Box box, int label, int n)>;

  Scene(Canvas& canvas, Colours colours) : canvas_(canvas), colours_(colours) {
    canvas_.Fill({0, 0, kWidth, kHeight}, colours_.black);
    icicles_.reserve(12);
    for (int i = 0; i < 12; ++i) {
      icicles_.push_back({8 + 10 + i * 24, 8 + (i * 37) % 150, 6, 14});
    }
  }

  // Draws frame n's changes; changed is given the screen boxes they cover.
  void Step(int n, std::vector<Box>& changed, const LabelText& text = {}) {
    changed.clear();
    // The figure walks right by a pixel and back across the field.
    canvas_.Fill(figure_, colours_.black);
    const Box before = figure_;
    figure_.x = 8 + 100 + (n % 120);
    canvas_.Fill(figure_, colours_.white);
    changed.push_back(canvas_.Screen({std::min(before.x, figure_.x), figure_.y,
                                      figure_.w + std::abs(figure_.x - before.x), figure_.h}));
    // The icicles fall two pixels a frame, from the top again at the floor.
    for (Box& icicle : icicles_) {
      canvas_.Outline(icicle, colours_.black);
      const int top = icicle.y;
      icicle.y = icicle.y + 2 > 8 + 185 - icicle.h ? 8 : icicle.y + 2;
      canvas_.Outline(icicle, colours_.blue);
      const int first = std::min(top, icicle.y);
      const int last = std::max(top, icicle.y) + icicle.h;
      changed.push_back(canvas_.Screen({icicle.x, first, icicle.w, last - first}));
    }
    // Two status labels change their text: drawn as text, or bars stand in for the digits.
    for (int label = 0; label < 2; ++label) {
      const Box box{320, 24 + label * 24, 97, 17};
      canvas_.Fill(box, colours_.grey);
      if (!text || !text(box, label, n)) {
        for (int digit = 0; digit < 4; ++digit) {
          canvas_.Fill({box.x + 4 + digit * 8, box.y + 3, 5, 3 + (n + digit + label) % 10},
                       colours_.black);
        }
      }
      changed.push_back(canvas_.Screen(box));
    }
  }

 private:
  Canvas& canvas_;
  Colours colours_;
  Box figure_{8 + 100, 8 + 150, 16, 24};
  std::vector<Box> icicles_;
};

}  // namespace baseline
