// Canvas text: the page measures and fills each line once, the coverage is cached here.
#include "platform/web/canvas_text_renderer.h"

#include <array>
#include <cstdint>

#include "platform/web/page_bridge.h"

namespace sorvane {
namespace {

constexpr size_t kCachedLines = 64;

}  // namespace

CanvasTextRenderer::CanvasTextRenderer(int pixelSize)
    : pixelSize_(pixelSize), lineHeight_(sorvane_page_text_line_height(pixelSize)) {}

const TextLine& CanvasTextRenderer::RenderLine(const std::string& utf8) {
  if (const auto found = cache_.find(utf8); found != cache_.end()) {
    return found->second;
  }
  // The distance label changes with every metre walked: without a bound the cache would hold
  // thousands of lines. A frame draws a handful, so a small cache keeps each of them.
  if (cache_.size() >= kCachedLines) {
    cache_.clear();
  }
  std::array<int32_t, 2> size{};
  sorvane_page_text_measure(utf8.c_str(), pixelSize_, size.data());
  TextLine line;
  if (size[0] > 0 && size[1] > 0) {
    line.width = size[0];
    line.height = size[1];
    line.coverage.resize(static_cast<size_t>(line.width) * static_cast<size_t>(line.height));
    sorvane_page_text_coverage(line.coverage.data(), line.width, line.height);
  }
  return cache_.emplace(utf8, std::move(line)).first->second;
}

}  // namespace sorvane
