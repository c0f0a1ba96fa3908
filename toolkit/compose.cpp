// Frame composition: the bitmaps of the visible pictures, then label text, then shape frames.
#include "toolkit/compose.h"

#include <algorithm>

namespace sorvane {
namespace {

// Colours leave their top byte zero; every pixel stored in the frame gets it set to 0xFF.
constexpr Color kOpaque = 0xFF000000U;

// A half-open rectangle in client pixels, empty when right <= left or bottom <= top.
struct ClipRect {
  int left;
  int top;
  int right;   // exclusive
  int bottom;  // exclusive
};

// Rectangles that don't meet give an inverted result: spans 0 to 10 and 20 to 30 give left 20,
// right 10. Callers must test for that before using the width as a count.
ClipRect Intersect(ClipRect a, ClipRect b) {
  return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
          std::min(a.bottom, b.bottom)};
}

// Does no bounds check, so callers clip x and y first.
void Put(Frame& out, int x, int y, Color c) {
  out.pixels[static_cast<size_t>(y) * static_cast<size_t>(out.width) + static_cast<size_t>(x)] =
      c | kOpaque;
}

// Rows are filled through plain pointers: a store through Put could change out.width as far as
// the compiler knows, which keeps these loops (most of a frame's composition) from vectorising.
Color* RowStart(Frame& out, int x, int y) {
  return out.pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(out.width) +
         static_cast<size_t>(x);
}

void FillRect(Frame& out, ClipRect r, Color c) {
  // A negative width cast to size_t would become a huge count. An empty height needs no test, as
  // the row loop then doesn't run.
  if (r.right <= r.left) {
    return;
  }
  const auto count = static_cast<size_t>(r.right - r.left);
  for (int y = r.top; y < r.bottom; ++y) {
    std::fill_n(RowStart(out, r.left, y), count, c | kOpaque);
  }
}

void DrawPicture(Frame& out, const PictureBox& picture, ClipRect clip) {
  const ClipRect box = Intersect(
      {picture.left, picture.top, picture.left + picture.width, picture.top + picture.height},
      clip);
  if (box.right <= box.left) {
    return;
  }
  const auto count = static_cast<size_t>(box.right - box.left);
  const std::vector<Color>& src = picture.surface.Pixels();
  const auto stride = static_cast<size_t>(picture.surface.Width());
  for (int y = box.top; y < box.bottom; ++y) {
    // Skips the part of the source that the clip cuts off: a picture at left 10 clipped from 50 is
    // read from its column 40. The surface must be at least as large as the picture's box, because
    // only the box is clipped here.
    const Color* from = src.data() + static_cast<size_t>(y - picture.top) * stride +
                        static_cast<size_t>(box.left - picture.left);
    std::transform(from, from + count, RowStart(out, box.left, y),
                   [](Color c) { return c | kOpaque; });
  }
}

// The origin is the label's unclipped corner, so the text keeps its place when only part of the
// label is composed; clip decides only which pixels are stored.
void DrawText(Frame& out, const Label& label, int originX, int originY, ClipRect clip,
              TextRenderer& text) {
  int lineTop = originY;
  ForEachCaptionLine(label.caption, [&](const std::string& line) {
    const TextLine& glyphs = text.RenderLine(line);
    int lineLeft = originX;
    if (label.alignment == Alignment::kCentre) {
      // A line wider than its label gets a negative offset, so it overhangs both sides and the
      // clip trims it: width 100 with glyphs 140 wide starts at -20.
      lineLeft += (label.width - glyphs.width) / 2;
    }
    for (int gy = 0; gy < glyphs.height; ++gy) {
      const int y = lineTop + gy;
      // Skips rather than stops, because rows above the clip may be followed by visible ones.
      if (y < clip.top || y >= clip.bottom) {
        continue;
      }
      for (int gx = 0; gx < glyphs.width; ++gx) {
        const int x = lineLeft + gx;
        const uint32_t a =
            glyphs.coverage[static_cast<size_t>(gy) * static_cast<size_t>(glyphs.width) +
                            static_cast<size_t>(gx)];
        // Must come before the read of the frame below, since x may lie outside it.
        if (a == 0 || x < clip.left || x >= clip.right) {
          continue;
        }
        // Text blends with what the frame already holds, so pictures and back colours have to be
        // drawn before it.
        const Color under = out.At(x, y);
        const Color ink = label.foreColor;
        Put(out, x, y,
            Rgb(BlendChannel(RedOf(under), RedOf(ink), a),
                BlendChannel(GreenOf(under), GreenOf(ink), a),
                BlendChannel(BlueOf(under), BlueOf(ink), a)));
      }
    }
    // Advances by the renderer's line height, not the glyphs' own, so an empty line still takes
    // its space.
    lineTop += text.LineHeight();
  });
}

// originX and originY are in client pixels, while parent is the area the label may not leave.
void DrawLabel(Frame& out, const Label& label, int originX, int originY, ClipRect parent,
               TextRenderer& text) {
  if (!label.visible) {
    return;
  }
  const ClipRect box =
      Intersect({originX, originY, originX + label.width, originY + label.height}, parent);
  // Nothing of it lies in the area composed: its lines need not even be split.
  if (box.right <= box.left || box.bottom <= box.top) {
    return;
  }
  if (!label.transparent) {
    FillRect(out, box, label.backColor);
  }
  DrawText(out, label, originX, originY, box, text);
}

void DrawShape(Frame& out, const Shape& shape, ClipRect clip) {
  if (!shape.visible || shape.width <= 0 || shape.height <= 0) {
    return;
  }
  // The last column and row are inclusive: left 5 and width 10 end at 14. The frame is one pixel
  // thick and lies inside the shape's box.
  const int right = shape.left + shape.width - 1;
  const int bottom = shape.top + shape.height - 1;
  auto plot = [&](int x, int y) {
    if (x >= clip.left && x < clip.right && y >= clip.top && y < clip.bottom) {
      Put(out, x, y, shape.borderColor);
    }
  };
  for (int x = shape.left; x <= right; ++x) {
    plot(x, shape.top);
    plot(x, bottom);
  }
  for (int y = shape.top; y <= bottom; ++y) {
    plot(shape.left, y);
    plot(right, y);
  }
}

}  // namespace

// Splits through the same helper as DrawText, so the lines returned are the ones drawn.
std::vector<std::string> CaptionLines(const std::string& caption) {
  std::vector<std::string> lines;
  ForEachCaptionLine(caption, [&lines](const std::string& line) { lines.push_back(line); });
  return lines;
}

void ComposeFrame(const Form1& form, TextRenderer& text, Frame& out) {
  out.width = kClientWidth;
  out.height = kClientHeight;
  // Old pixels may survive the resize, but composing the whole client area overwrites each of
  // them.
  out.pixels.resize(static_cast<size_t>(kClientWidth) * kClientHeight);
  ComposeFrameArea(form, text, {0, 0, kClientWidth, kClientHeight}, out);
}

// Redraws just the given area and leaves other pixels alone. Out must already have the client's
// width and its full pixel buffer, as ComposeFrame sets them, because rows are addressed through
// out.width.
void ComposeFrameArea(const Form1& form, TextRenderer& text, PixelArea area, Frame& out) {
  const ClipRect client = Intersect({0, 0, kClientWidth, kClientHeight},
                                    {area.left, area.top, area.right, area.bottom});
  if (client.right <= client.left || client.bottom <= client.top) {
    return;
  }
  // A picture copies every pixel of its box, opaque: under one the form's back colour is
  // overwritten at once (most composed areas lie in the playfield).
  const auto coveredBy = [&client](const PictureBox& p) {
    return p.visible && p.left <= client.left && p.top <= client.top &&
           client.right <= p.left + p.width && client.bottom <= p.top + p.height;
  };
  // One picture must cover the area alone. Two that cover it only together still get the fill
  // beneath them, which costs time but doesn't change the result.
  if (!coveredBy(form.Picture2) && !coveredBy(form.Picture1)) {
    FillRect(out, client, form.backColor);
  }

  // Picture1 comes second, so it lies over Picture2 where they overlap.
  for (const PictureBox* picture : {&form.Picture2, &form.Picture1}) {
    if (picture->visible) {
      DrawPicture(out, *picture, client);
    }
  }
  // LMsg is placed relative to Picture1, clipped to its box and hidden along with it.
  if (form.Picture1.visible) {
    const ClipRect playfield =
        Intersect({form.Picture1.left, form.Picture1.top, form.Picture1.left + form.Picture1.width,
                   form.Picture1.top + form.Picture1.height},
                  client);
    DrawLabel(out, form.LMsg, form.Picture1.left + form.LMsg.left,
              form.Picture1.top + form.LMsg.top, playfield, text);
  }
  for (const Label& label : form.Label1) {
    DrawLabel(out, label, label.left, label.top, client, text);
  }
  for (const Label& label : form.LStart) {
    DrawLabel(out, label, label.left, label.top, client, text);
  }
  // Drawn last, so the borders lie over pictures and labels.
  for (const Shape& shape : form.Shape1) {
    DrawShape(out, shape, client);
  }
}

}  // namespace sorvane
