// The labels' text on SDL_ttf: anti-aliased coverage, each distinct line rendered once.
#pragma once

#include <SDL2/SDL_ttf.h>

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "platform/common/line_cache.h"
#include "platform/linux/font_lookup.h"
#include "toolkit/compose.h"

namespace sorvane {

class TtfTextRenderer final : public TextRenderer {
 public:
  static constexpr int kPixelSize = 12;
  // A frame draws at most about forty lines (the help over the labels), and each line kept
  // at the output's scale costs some ten kilobytes at 3x: the distance label makes a new one at
  // every metre, so a larger bound only held old distances, over a megabyte of them in a game.
  static constexpr size_t kCachedLines = 48;

  // With no font, or one that does not open, every line is blank; error() then says why.
  explicit TtfTextRenderer(const std::optional<FontChoice>& font, size_t cacheLines = kCachedLines,
                           int pixelSize = kPixelSize);
  ~TtfTextRenderer() override;
  TtfTextRenderer(const TtfTextRenderer&) = delete;
  TtfTextRenderer& operator=(const TtfTextRenderer&) = delete;

  const TextLine& RenderLine(const std::string& utf8) override;
  int LineHeight() const override { return lineHeight_; }

  bool HasFont() const { return font_ != nullptr; }
  const std::string& Error() const { return error_; }
  // How often a line was actually rasterised, as opposed to taken from the cache.
  int Rasterisations() const { return rasterisations_; }

 private:
  struct FontCloser {
    void operator()(TTF_Font* f) const { TTF_CloseFont(f); }
  };
  TextLine Rasterise(const std::string& utf8);

  bool ttfReady_ = false;
  std::unique_ptr<TTF_Font, FontCloser> font_;
  std::string error_;
  int lineHeight_ = kPixelSize;
  int rasterisations_ = 0;
  LineCache lines_;
  TextLine blank_;
};

// The labels' font at the output's size, 12 px times the frame's scale, so text drawn over the
// scaled frame stays sharp; the font is opened again only when the scale changes.
class ScaledLabelText {
 public:
  explicit ScaledLabelText(std::optional<FontChoice> font) : font_(std::move(font)) {}

  TtfTextRenderer& AtScale(int scale);
  // Draws with font from the next AtScale on.
  void SetFont(std::optional<FontChoice> font) {
    font_ = std::move(font);
    text_.reset();
  }

 private:
  std::optional<FontChoice> font_;
  int scale_ = 0;
  std::unique_ptr<TtfTextRenderer> text_;
};

}  // namespace sorvane
