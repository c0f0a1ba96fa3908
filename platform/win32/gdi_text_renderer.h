// The labels' text on GDI: a Japanese font at the output's size, each line drawn in greyscale
// anti-aliasing into a memory bitmap and read back as coverage rows.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <utility>

#include "platform/common/line_cache.h"
#include "platform/win32/dib_bitmap.h"
#include "toolkit/compose.h"

namespace sorvane {

// Whether GDI has a font with Japanese glyphs (the Shift-JIS character set) to map the labels'
// face to. Without one the labels show boxes or nothing.
bool JapaneseFontInstalled();

class GdiTextRenderer final : public TextRenderer {
 public:
  static constexpr int kPixelSize = 12;
  static constexpr size_t kCachedLines = 128;

  explicit GdiTextRenderer(int pixelSize = kPixelSize, size_t cacheLines = kCachedLines);
  ~GdiTextRenderer() override;
  GdiTextRenderer(const GdiTextRenderer&) = delete;
  GdiTextRenderer& operator=(const GdiTextRenderer&) = delete;

  const TextLine& RenderLine(const std::string& utf8) override;
  int LineHeight() const override { return lineHeight_; }

 private:
  TextLine Rasterise(const std::string& utf8);
  // A white-on-black bitmap, the font selected into its DC, at least width x height.
  bool EnsureBitmap(int width, int height);

  DibBitmap bitmap_;
  HFONT font_ = nullptr;
  HGDIOBJ oldFont_ = nullptr;
  int lineHeight_ = kPixelSize;
  LineCache lines_;
  TextLine blank_;
};

// The labels' font at 12 px times the frame's scale, so text drawn over the scaled frame stays
// sharp; the font is made again only when the scale changes.
class ScaledGdiText {
 public:
  GdiTextRenderer& AtScale(int scale);

 private:
  int scale_ = 0;
  std::unique_ptr<GdiTextRenderer> text_;
};

}  // namespace sorvane
