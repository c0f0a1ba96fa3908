// Panels over the output frame: what they cover is hidden, text beneath them included.
#include "platform/common/overlay_drawing.h"

#include <algorithm>

namespace sorvane {
namespace {

// Draws panels straight into the composed pixels and queues their words as text blocks, which are
// painted later over the scaled picture. A panel therefore has to be laid before its own words are
// added: it marks itself as lying above the text and outlines already in the frame, and words
// queued afterwards stay visible on it. What is drawn later covers what was drawn earlier.
constexpr Color kOpaque = 0xFF000000U;
constexpr Color kHighlight = 0x804000;  // a deep blue behind the highlighted row
constexpr Color kHint = 0xC0C0C0;
// Blue sits in the third byte and red in the lowest: full red and green with half blue gives the
// yellow.
constexpr Color kValueInk = 0x80FFFF;  // a pale yellow for values

// Clipped to the frame first, so a box reaching past an edge writes only the part inside and an
// empty one writes nothing.
void Fill(Frame& frame, Rect r, Color c) {
  const Rect inside = Intersect(r, {0, 0, frame.width, frame.height});
  for (int y = inside.y; y < inside.y + inside.height; ++y) {
    auto row = frame.pixels.begin() + static_cast<ptrdiff_t>(y) * frame.width;
    std::fill(row + inside.x, row + inside.x + inside.width, c | kOpaque);
  }
}

// A black panel with a white rim over box; the text and outlines already in the frame stay out
// of it.
void Panel(OutputFrame& frame, Rect box) {
  // Text is painted after the pixels are scaled, so filling pixels alone would not hide it; each
  // block must carry the covered part itself.
  for (TextBlock& block : frame.text) {
    const Rect covered = Intersect(box, block.clip);
    if (!covered.Empty()) {
      block.above.push_back(covered);
    }
  }
  for (OutlineBlock& outline : frame.outlines) {
    const Rect covered = Intersect(box, outline.Box());
    if (!covered.Empty()) {
      outline.above.push_back(covered);
    }
  }
  Fill(frame.pixels, box, kWhite);
  // The inset of one logical pixel on each side leaves the white rim: a 110 x 22 box gets a 108 x
  // 20 black inside.
  Fill(frame.pixels, {box.x + 1, box.y + 1, box.width - 2, box.height - 2}, kBlack);
}

void Say(OutputFrame& frame, Rect box, std::string caption, Color ink,
         Alignment alignment = Alignment::kLeftJustify) {
  if (caption.empty()) {
    return;
  }
  // The box is also the clip, so a caption too long for it is cut at its edge. The list of what
  // lies above starts empty.
  frame.text.push_back({box, box, std::move(caption), ink, alignment, true, {}});
}

}  // namespace

// Centred in a span 300 wide starting at 8: x is 8 + 95 = 103, and the right edge 213.
Rect SoundSignBox() { return {8 + (300 - 110) / 2, 20, 110, 22}; }

void DrawSoundSign(OutputFrame& frame, const std::string& text) {
  const Rect box = SoundSignBox();
  Panel(frame, box);
  Say(frame, {box.x + 1, box.y + 1, box.width - 2, box.height - 2}, text, kWhite,
      Alignment::kCentre);
}

void DrawHelpOverlay(OutputFrame& frame, const HelpOverlay& overlay) {
  if (!overlay.IsOpen()) {
    return;
  }
  using L = OverlayLayout;
  const Language language = overlay.Settings().language;
  const auto text = [language](OverlayText id) { return std::string(Text(language, id)); };
  Panel(frame, L::kPanel);
  // The label's left margin is taken off on both sides, so centred lines are centred on the panel.
  const int innerWidth = L::kPanel.width - 2 * (L::kLabelLeft - L::kPanel.x);
  const std::vector<std::string> controls = overlay.ControlLines();
  if (overlay.IsFirstStart()) {
    // The controls alone, large enough to read at a glance, and how to go on.
    Say(frame, {L::kLabelLeft, 40, innerWidth, 14}, text(OverlayText::kFirstStartTitle), kWhite,
        Alignment::kCentre);
    // Four lines fit clear of the hint at 160: they start at 80, 98, 116 and 134, and the last
    // ends at 148.
    int top = 80;
    for (const std::string& line : controls) {
      Say(frame, {L::kLabelLeft, top, innerWidth, 14}, line, kWhite, Alignment::kCentre);
      top += 18;
    }
    Say(frame, {L::kLabelLeft, 160, innerWidth, 14}, text(OverlayText::kFirstStartHint), kHint,
        Alignment::kCentre);
    return;
  }
  Say(frame, {L::kLabelLeft, L::kTitleTop, innerWidth, 13}, text(OverlayText::kTitle), kWhite);
  // Shares the title's box: the title keeps to the left and the hint to the middle.
  Say(frame, {L::kLabelLeft, L::kTitleTop, innerWidth, 13}, text(OverlayText::kCloseHint), kHint,
      Alignment::kCentre);
  const std::optional<OverlayText> message = overlay.Message();
  int top = L::kControlsTop;
  for (const std::string& line : controls) {
    // A message takes the place of the control line at this height, so kMessageTop must be
    // kControlsTop plus a multiple of 13 that the lines reach.
    if (message && top == L::kMessageTop) {
      Say(frame, {L::kLabelLeft, top, innerWidth, 13}, text(*message), kValueInk);
    } else {
      Say(frame, {L::kLabelLeft, top, innerWidth, 13}, line, kHint);
    }
    top += 13;
  }
  const std::vector<OverlayRow>& rows = overlay.Rows();
  for (size_t i = 0; i < rows.size(); ++i) {
    const int index = static_cast<int>(i);
    const Rect row = L::Row(index);
    const bool lit = index == overlay.Highlighted();
    if (lit) {
      Fill(frame.pixels, row, kHighlight);
    }
    Say(frame, {L::kLabelLeft, row.y, L::kValueLeft - L::kLabelLeft, row.height},
        text(rows[i].label), kWhite);
    // A row without a value function shows its label alone, without arrows even when lit.
    if (rows[i].value == nullptr) {
      continue;
    }
    const Rect value = L::Value(index);
    // While a key is being captured the lit row shows dots instead of its value, and no arrows.
    const bool waiting = lit && overlay.Capturing().has_value();
    Say(frame, value, waiting ? "..." : rows[i].value(overlay.Settings(), language), kValueInk,
        Alignment::kCentre);
    if (lit && !waiting) {
      Say(frame, {value.x, value.y, L::kArrowWidth, value.height}, "<", kWhite, Alignment::kCentre);
      Say(frame, {value.x + value.width - L::kArrowWidth, value.y, L::kArrowWidth, value.height},
          ">", kWhite, Alignment::kCentre);
    }
  }
}

}  // namespace sorvane
