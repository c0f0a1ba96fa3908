// Canvas text: the page measures and fills each line once, the coverage is cached here.
#include "platform/web/canvas_text_renderer.h"

#include <array>
#include <cstdint>

#include "platform/web/page_bridge.h"

namespace sorvane {
namespace {

// Draws label lines through the page: RenderLine answers from lines_, and a text not held there
// goes to Rasterise, which has the page measure it and then fill in its coverage.
constexpr size_t kCachedLines = 64;

}  // namespace

CanvasTextRenderer::CanvasTextRenderer(int pixelSize)
    : pixelSize_(pixelSize),
      lineHeight_(sorvane_page_text_line_height(pixelSize)),
      lines_(kCachedLines) {}

const TextLine& CanvasTextRenderer::RenderLine(const std::string& utf8) {
  return lines_.Get(utf8, [this](const std::string& text) { return Rasterise(text); });
}

TextLine CanvasTextRenderer::Rasterise(const std::string& utf8) const {
  std::array<int32_t, 2> size{};
  sorvane_page_text_measure(utf8.c_str(), pixelSize_, size.data());
  TextLine line;
  // A line with no extent keeps the default TextLine, and the size_t casts below never see a
  // negative number.
  if (size[0] > 0 && size[1] > 0) {
    line.width = size[0];
    line.height = size[1];
    line.coverage.resize(static_cast<size_t>(line.width) * static_cast<size_t>(line.height));
    // Names no text, so it has to follow the measure of the same line; a 30 x 15 line takes 450
    // bytes.
    sorvane_page_text_coverage(line.coverage.data(), line.width, line.height);
  }
  return line;
}

}  // namespace sorvane
