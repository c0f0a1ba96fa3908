// Composes the 422 x 217 client area from the form: pictures, then labels, then shapes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "toolkit/color.h"
#include "toolkit/form1.h"
#include "toolkit/surface.h"

namespace sorvane {

// One line of text as coverage values (0 = none, 255 = full ink), width x height, rows first.
struct TextLine {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> coverage;
};

class TextRenderer {
 public:
  virtual ~TextRenderer() = default;
  // The rendering of one line of UTF-8 text; the reference stays valid until the next call.
  virtual const TextLine& RenderLine(const std::string& utf8) = 0;
  // Distance from the top of one line to the top of the next.
  virtual int LineHeight() const = 0;
};

// Draws no text at all: for headless runs that do not look at glyphs.
class NullTextRenderer final : public TextRenderer {
 public:
  const TextLine& RenderLine(const std::string& /*utf8*/) override { return empty_; }
  int LineHeight() const override { return 12; }

 private:
  TextLine empty_;
};

// The composed client area in Color (0x00BBGGRR) with the top byte set to 0xFF.
struct Frame {
  int width = kClientWidth;
  int height = kClientHeight;
  std::vector<Color> pixels = std::vector<Color>(static_cast<size_t>(kClientWidth) * kClientHeight);

  Color At(int x, int y) const {
    return pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] &
           0xFFFFFFU;
  }
};

void ComposeFrame(const Form1& form, TextRenderer& text, Frame& out);
// Composes only the pixels of area (client coordinates) into out, which must already hold a
// whole composition: they come out as ComposeFrame would paint them, the rest stays as it was.
void ComposeFrameArea(const Form1& form, TextRenderer& text, PixelArea area, Frame& out);

// Splits a caption at CR LF (a lone LF also ends a line).
std::vector<std::string> CaptionLines(const std::string& caption);

// Hands each line of caption, as CaptionLines splits it, to line in turn: a caption of one line
// (most are) as it is, without a copy, so that composing a label allocates nothing.
template <class Line>
void ForEachCaptionLine(const std::string& caption, Line&& line) {
  if (caption.find('\n') == std::string::npos) {
    line(caption);
    return;
  }
  std::string current;
  for (size_t i = 0; i < caption.size(); ++i) {
    const char c = caption[i];
    if (c == '\r' && i + 1 < caption.size() && caption[i + 1] == '\n') {
      continue;
    }
    if (c == '\n') {
      line(current);
      current.clear();
      continue;
    }
    current.push_back(c);
  }
  line(current);
}

}  // namespace sorvane
