// The web port's screen: the scaled frame in RGBA bytes of the canvas's size, its painted
// rectangles copied to the page's canvas.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "platform/common/port.h"
#include "platform/common/scaling.h"
#include "platform/web/canvas_text_renderer.h"

namespace sorvane {

class CanvasScreen final : public Screen {
 public:
  CanvasScreen() { Rescale(); }

  std::optional<Canvas> BeginPaint() override;
  bool Send(std::span<const Rect> areas, bool whole) override;
  // Takes the largest scale the page has room for now, on a canvas of its size that holds
  // nothing yet.
  void Rescale();
  // Where the frame lies on the canvas, for mapping the page's pointer to logical pixels.
  const Placement& CurrentPlacement() const { return placement_; }

 private:
  Placement placement_;
  std::unique_ptr<CanvasTextRenderer> text_;
  std::vector<uint32_t> canvas_;  // RGBA bytes of the canvas, as uint32 in memory order
  bool fresh_ = true;
};

}  // namespace sorvane
