// Label text rendered by the page's canvas with a Japanese font stack, at the output's size.
#pragma once

#include <map>
#include <string>

#include "toolkit/compose.h"

namespace sorvane {

class CanvasTextRenderer final : public TextRenderer {
 public:
  // Lines at pixelSize pixels per em (the labels' 12 times the output's scale).
  explicit CanvasTextRenderer(int pixelSize);

  const TextLine& RenderLine(const std::string& utf8) override;
  int LineHeight() const override { return lineHeight_; }

 private:
  int pixelSize_;
  int lineHeight_;
  // Lines laid out by the page, a bounded number of them.
  std::map<std::string, TextLine> cache_;
};

}  // namespace sorvane
