// Label text rendered by the page's canvas with a Japanese font stack, at the output's size.
#pragma once

#include <string>

#include "platform/common/line_cache.h"
#include "toolkit/compose.h"

namespace sorvane {

class CanvasTextRenderer final : public TextRenderer {
 public:
  // Lines at pixelSize pixels per em (the labels' 12 times the output's scale).
  explicit CanvasTextRenderer(int pixelSize);

  const TextLine& RenderLine(const std::string& utf8) override;
  int LineHeight() const override { return lineHeight_; }

 private:
  TextLine Rasterise(const std::string& utf8) const;

  int pixelSize_;
  int lineHeight_;
  LineCache lines_;  // laid out by the page, a bounded number of them
};

}  // namespace sorvane
