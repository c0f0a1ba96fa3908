// A picture's persistent bitmap and the drawing operations the game uses on it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "toolkit/color.h"

namespace sorvane {

// Raster operations of a block transfer.
enum class RasterOp : uint32_t {
  kBlackness = 0x42,     // the rectangle becomes black; the source is ignored
  kSrcPaint = 0xEE0086,  // target = target OR source
};

// A box of bitmap pixels, right and bottom exclusive; empty when it holds no pixel.
struct PixelArea {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;

  bool Empty() const { return right <= left || bottom <= top; }
  // Grows to hold other as well.
  void Include(const PixelArea& other);
  bool operator==(const PixelArea&) const = default;
};

class Surface {
 public:
  Surface(int width, int height, Color background = kBlack);

  int Width() const { return width_; }
  int Height() const { return height_; }

  // The device context is the surface itself: every operation works on the one bitmap.
  Surface* Hdc() { return this; }
  const Surface* Hdc() const { return this; }

  // CLR_INVALID (-1) outside the bitmap.
  Color GetPixel(int x, int y) const;
  // Clipped; used by the image builders and by tests.
  void SetPixel(int x, int y, Color c);

  // The pen position for LineTo; the previous position is not reported.
  void MoveToEx(int x, int y);
  // A 1-pixel line in the foreground colour from the pen up to, not including, (x, y).
  void LineTo(int x, int y);

  // The pixels of LineTo between the rounded end points, in the given colour.
  void Line(double x1, double y1, double x2, double y2, Color c);
  // A filled box whose opposite corners are the rounded points, both included.
  void Box(double x1, double y1, double x2, double y2, Color c);
  // A 1-pixel outline of a circle; centre and radius may be fractional.
  void Circle(double cx, double cy, double radius, Color c);

  // The whole bitmap takes the background colour.
  void Clear();
  Color BackColor() const { return backColor_; }
  // Fills the whole bitmap at once and becomes the colour of later clears.
  void SetBackColor(Color c);
  Color ForeColor() const { return foreColor_; }
  void SetForeColor(Color c) { foreColor_ = c; }

  // Rows of Width() pixels, top row first.
  const std::vector<Color>& Pixels() const { return pixels_; }

  // Bumped by every change to the bitmap, so a presenter can skip unchanged frames.
  uint64_t Generation() const { return generation_; }

  // At most this many boxes describe what changed: separate figures stay apart.
  static constexpr size_t kChangeBoxes = 12;

  // Disjoint or overlapping boxes (at most kChangeBoxes) holding every pixel changed after the
  // bitmap was at generation: exact for the generation of the previous answer, the whole bitmap
  // for any other. Each answer empties the record and starts a new one, so one composer taking
  // them once per frame gets tight boxes; any other caller stays safe. The answer is valid until
  // the next one: its storage is kept, so that a frame's answer allocates nothing.
  const std::vector<PixelArea>& TakeChangesSince(uint64_t generation);

 private:
  friend void BitBlt(Surface* target, int x, int y, int w, int h, const Surface* source, int sx,
                     int sy, RasterOp op);

  void PlotLine(int x1, int y1, int x2, int y2, Color c);
  // Records that pixels of [left, right) x [top, bottom) may have changed, clipped to the bitmap.
  void Touch(int left, int top, int right, int bottom);
  bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }

  int width_;
  int height_;
  std::vector<Color> pixels_;
  Color backColor_;
  Color foreColor_ = kBlack;
  int penX_ = 0;
  int penY_ = 0;
  uint64_t generation_ = 0;
  // What changed after changedFrom_, until TakeChangesSince empties it.
  std::vector<PixelArea> changed_;
  uint64_t changedFrom_ = 0;
  std::vector<PixelArea> taken_;  // the last answer of TakeChangesSince
};

// One block transfer of a w x h rectangle from source (sx, sy) to target (x, y), clipped.
// The source may be null for BLACKNESS.
void BitBlt(Surface* target, int x, int y, int w, int h, const Surface* source, int sx, int sy,
            RasterOp op);

inline Color GetPixel(const Surface* s, int x, int y) { return s->GetPixel(x, y); }
inline void MoveToEx(Surface* s, int x, int y) { s->MoveToEx(x, y); }
inline void LineTo(Surface* s, int x, int y) { s->LineTo(x, y); }

}  // namespace sorvane
