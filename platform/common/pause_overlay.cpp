// The pause sign: a black box with a white rim and the word in white, over the playfield.
#include "platform/common/pause_overlay.h"

#include <algorithm>
#include <string>

namespace sorvane {
namespace {

// The playfield's place in the client area (Picture1 at (8, 8), 300 x 185).
constexpr int kFieldLeft = 8;
constexpr int kFieldTop = 8;
constexpr int kFieldWidth = 300;
constexpr int kFieldHeight = 185;
constexpr int kBoxWidth = 60;
constexpr int kBoxHeight = 22;
constexpr Color kOpaque = 0xFF000000U;

void Put(Frame& frame, int x, int y, Color c) {
  if (x >= 0 && y >= 0 && x < frame.width && y < frame.height) {
    frame.pixels[static_cast<size_t>(y) * static_cast<size_t>(frame.width) +
                 static_cast<size_t>(x)] = c | kOpaque;
  }
}

// White ink over black: the coverage is the grey level.
Color Ink(uint8_t coverage) { return coverage * 0x010101U; }

}  // namespace

Rect PauseOverlayBox() {
  return {kFieldLeft + (kFieldWidth - kBoxWidth) / 2, kFieldTop + (kFieldHeight - kBoxHeight) / 2,
          kBoxWidth, kBoxHeight};
}

void DrawPauseOverlay(Frame& frame, TextRenderer& text) {
  const Rect box = PauseOverlayBox();
  for (int y = box.y; y < box.y + box.height; ++y) {
    for (int x = box.x; x < box.x + box.width; ++x) {
      const bool rim =
          x == box.x || y == box.y || x == box.x + box.width - 1 || y == box.y + box.height - 1;
      Put(frame, x, y, rim ? kWhite : kBlack);
    }
  }
  const TextLine& line = text.RenderLine("PAUSE");
  const int left = box.x + (box.width - line.width) / 2;
  const int top = box.y + (box.height - std::max(line.height, text.LineHeight())) / 2;
  for (int y = 0; y < line.height; ++y) {
    for (int x = 0; x < line.width; ++x) {
      const int fx = left + x;
      const int fy = top + y;
      // The rim stays whole however wide the font sets the word.
      if (fx <= box.x || fy <= box.y || fx >= box.x + box.width - 1 ||
          fy >= box.y + box.height - 1) {
        continue;
      }
      Put(frame, fx, fy,
          Ink(line.coverage[static_cast<size_t>(y) * static_cast<size_t>(line.width) +
                            static_cast<size_t>(x)]));
    }
  }
}

}  // namespace sorvane
