// The canvas's bytes: sized by the page's room, painted by the shell, their rectangles put on the
// page's canvas.
#include "platform/web/canvas_screen.h"

#include <algorithm>

#include "platform/web/page_bridge.h"

namespace sorvane {
namespace {

// The labels' font size in logical pixels.
constexpr int kTextPixels = 12;
// The canvas holds bytes R, G, B, A: as a little-endian uint32, red is the low byte.
constexpr PixelLayout kCanvasLayout{0, 8, 16, 0xFF000000U};

}  // namespace

void CanvasScreen::Rescale() {
  const int scale = std::max(1, sorvane_page_scale(kClientWidth, kClientHeight));
  const Size canvas{kClientWidth * scale, kClientHeight * scale};
  placement_ = Placement::Fit(canvas, canvas, {kClientWidth, kClientHeight});
  sorvane_page_set_canvas(canvas.width, canvas.height);
  canvas_.assign(static_cast<size_t>(canvas.width) * static_cast<size_t>(canvas.height), 0);
  text_ = std::make_unique<CanvasTextRenderer>(kTextPixels * placement_.scale);
  fresh_ = true;
}

std::optional<Canvas> CanvasScreen::BeginPaint() {
  return Canvas{{canvas_.data(), placement_.drawable.width, placement_.drawable},
                kCanvasLayout,
                placement_,
                text_.get(),
                fresh_};
}

bool CanvasScreen::Send(std::span<const Rect> areas, bool /*whole*/) {
  // The canvas is the scaled frame and nothing else: the areas of a whole paint cover it.
  const auto* bytes = reinterpret_cast<const uint8_t*>(canvas_.data());
  const int scale = placement_.scale;
  for (const Rect& area : areas) {
    sorvane_page_put(bytes, placement_.drawable.width, placement_.drawable.height,
                     placement_.offset.x + area.x * scale, placement_.offset.y + area.y * scale,
                     area.width * scale, area.height * scale);
  }
  if (!areas.empty()) {
    sorvane_page_presented();
  }
  fresh_ = false;
  return true;
}

}  // namespace sorvane
