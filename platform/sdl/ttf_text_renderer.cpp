// SDL_ttf rendering into coverage rows, behind a small least-recently-used cache of lines.
#include "platform/sdl/ttf_text_renderer.h"

#include <algorithm>

namespace sorvane {

// Turns a line of UTF-8 text into one coverage byte per pixel. RenderLine goes through the line
// cache, with Rasterise filling in what it lacks, and ScaledLabelText replaces the whole renderer
// when the scale changes. Without an open font, lines come out blank and the line height stays at
// pixelSize; error_ tells a failure from no font given.
TtfTextRenderer::TtfTextRenderer(const std::optional<FontChoice>& font, size_t cacheLines,
                                 int pixelSize)
    : lineHeight_(pixelSize), lines_(cacheLines) {
  if (!font) {
    return;
  }
  if (TTF_Init() != 0) {
    error_ = std::string("sorvane: SDL_ttf could not start: ") + TTF_GetError();
    return;
  }
  ttfReady_ = true;
  font_.reset(TTF_OpenFontIndex(font->file.c_str(), pixelSize, font->faceIndex));
  if (!font_) {
    error_ = "sorvane: could not open the font " + font->file.string() + ": " + TTF_GetError();
    return;
  }
  lineHeight_ = std::max(1, TTF_FontLineSkip(font_.get()));
}

TtfTextRenderer::~TtfTextRenderer() {
  // The font must close while SDL_ttf is still up, so it goes before TTF_Quit.
  font_.reset();
  if (ttfReady_) {
    TTF_Quit();
  }
}

const TextLine& TtfTextRenderer::RenderLine(const std::string& utf8) {
  if (!font_ || utf8.empty()) {
    return blank_;
  }
  return lines_.Get(utf8, [this](const std::string& text) { return Rasterise(text); });
}

TextLine TtfTextRenderer::Rasterise(const std::string& utf8) {
  ++rasterisations_;
  TextLine line;
  // Blended output carries the glyph coverage in its alpha channel.
  SDL_Surface* surface = TTF_RenderUTF8_Blended(font_.get(), utf8.c_str(), {255, 255, 255, 255});
  if (surface == nullptr) {
    return line;  // e.g. text of zero width: nothing to draw
  }
  SDL_Surface* argb = surface;
  if (surface->format->format != SDL_PIXELFORMAT_ARGB8888) {
    argb = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
  }
  if (argb != nullptr && SDL_LockSurface(argb) == 0) {
    line.width = argb->w;
    line.height = argb->h;
    line.coverage.resize(static_cast<size_t>(argb->w) * static_cast<size_t>(argb->h));
    for (int y = 0; y < argb->h; ++y) {
      // Rows are stepped in bytes by pitch, which may exceed four times the width; the coverage
      // rows are packed without padding.
      const auto* row = reinterpret_cast<const uint32_t*>(
          static_cast<const uint8_t*>(argb->pixels) + static_cast<ptrdiff_t>(y) * argb->pitch);
      for (int x = 0; x < argb->w; ++x) {
        // Alpha is the top byte of ARGB8888: 0x80FFFFFF gives 128.
        line.coverage[static_cast<size_t>(y) * static_cast<size_t>(argb->w) +
                      static_cast<size_t>(x)] = static_cast<uint8_t>(row[x] >> 24);
      }
    }
    SDL_UnlockSurface(argb);
  }
  // Without a conversion argb is surface itself, which must be freed only once; after a failed one
  // it is null and the line stays empty.
  if (argb != surface && argb != nullptr) {
    SDL_FreeSurface(argb);
  }
  SDL_FreeSurface(surface);
  return line;
}

// A change of scale destroys the previous renderer with its cached lines, so references to it must
// not be kept across calls. A scale of 0 or less counts as 1.
TtfTextRenderer& ScaledLabelText::AtScale(int scale) {
  scale = std::max(1, scale);
  if (!text_ || scale != scale_) {
    text_.reset();  // one font open at a time
    text_ = std::make_unique<TtfTextRenderer>(font_, TtfTextRenderer::kCachedLines,
                                              TtfTextRenderer::kPixelSize * scale);
    scale_ = scale;
  }
  return *text_;
}

}  // namespace sorvane
