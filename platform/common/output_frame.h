// The frame as a window shows it: the composed form without label text, scaled pixel-exact,
// with the text drawn afterwards at the output's resolution so it stays sharp at every scale.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/common/form_signature.h"
#include "platform/common/scaling.h"
#include "platform/common/upscale.h"
#include "toolkit/compose.h"
#include "toolkit/form1.h"

namespace sorvane {

// One caption to draw over the scaled pixels. All rectangles are in logical pixels.
struct TextBlock {
  Rect box;   // the lines are aligned in it: left or centred, from its top or centred in it
  Rect clip;  // no ink leaves it
  std::string caption;
  Color ink = kBlack;
  Alignment alignment = Alignment::kLeftJustify;
  bool centredVertically = false;
  // What the composition paints over this text afterwards (later opaque labels, shape edges,
  // the pause sign), limited to clip: the text must not show through.
  std::vector<Rect> above;

  bool operator==(const TextBlock&) const = default;
};

// A figure's outline laid faintly over the scaled pixels (the best run's ghost): a line along
// the inside of the mask's edge, one output pixel wide (a little wider at large scales), so it
// is as fine at every scale as the text. Rectangles in logical pixels.
struct OutlineBlock {
  int left = 0;  // where the mask's top left corner lies
  int top = 0;
  int width = 0;
  int height = 0;
  std::vector<uint8_t> mask;  // width x height, row by row: non-zero inside the figure
  Rect clip;                  // no line leaves it
  Color ink = kWhite;
  uint32_t alpha = 0;  // 0..255: how much of ink shows over the pixels beneath
  // What lies over the outline (a panel, the pause sign), limited to its box: it does not show
  // there.
  std::vector<Rect> above;

  // Every pixel the outline may touch.
  Rect Box() const;
  bool operator==(const OutlineBlock&) const = default;
};

struct OutputFrame {
  Frame pixels;                             // ComposeFrame's picture with every caption left out
  std::vector<TextBlock> text;              // drawn in this order over the scaled pixels
  std::vector<OutlineBlock> outlines = {};  // drawn over the scaled pixels, beneath the text
};

// Composes form for a window: pixels as ComposeFrame draws them, minus the text, plus the pause
// sign when paused (as DrawPauseOverlay draws it, its word a text block too).
void ComposeOutputFrame(const Form1& form, bool paused, OutputFrame& out);

// Brings out, composed from the form as before describes it (paused as beforePaused), up to the
// form as it is now (now == SignatureOf(form)): only the pixels that can differ are composed
// again, all of them when in doubt (no earlier composition, a control moved, shown, hidden or
// recoloured, a shape changed, pausing). Puts into changed boxes (they may overlap) holding
// every pixel that may have changed. Takes the pictures' change records, so one composer per
// form: any other is served whole.
void RecomposeOutputFrame(Form1& form, bool paused, const FormSignature* before, bool beforePaused,
                          const FormSignature& now, OutputFrame& out, std::vector<Rect>& changed);

// The smallest rectangle holding both; an empty one adds nothing.
Rect Union(Rect a, Rect b);
// What the two have in common; empty (width or height 0) when nothing.
Rect Intersect(Rect a, Rect b);

// What a window paints to bring its canvas up to next when the pixels can differ only inside
// within: a run's few small boxes as they are (scaling their few unchanged pixels costs less
// than finding them), a larger change (a hover recolours the menu, and the whole form is
// composed again) where the canvas differs from next, so that only what really changed is
// scaled and sent. The canvas holds shown, painted into it whole and since kept up by painting
// these areas; of shown only the text blocks and outlines are read: where they lie the canvas
// holds their ink, and what the boxes hold of those places is painted again.
std::vector<Rect> OutputAreasToPaint(const OutputFrame& shown, const OutputFrame& next,
                                     std::span<const Rect> within, const ScaledPixels& canvas);

// The room OutputAreasToPaint works in, which a window keeps from one frame to the next, so
// that a run's frames allocate nothing.
struct PaintAreas {
  std::vector<Rect> areas;    // the answer
  std::vector<Rect> clipped;  // a run's boxes clipped to the frame
};
// The same areas, in storage.areas; valid until storage is used again.
const std::vector<Rect>& OutputAreasToPaint(const OutputFrame& shown, const OutputFrame& next,
                                            std::span<const Rect> within,
                                            const ScaledPixels& canvas, PaintAreas& storage);

// Adds boxes to a list of places that may differ; a list grown past limit becomes one box.
void AddChangedBoxes(std::vector<Rect>& list, std::span<const Rect> boxes, size_t limit);

// An output frame kept in step with a form, with the outline laid over it: composed again only
// when the form's signature or the pause changed, and then only where it can differ
// (RecomposeOutputFrame). One per form.
class OutputComposer {
 public:
  // Brings the frame up to form, as now (its signature) describes it. Returns boxes holding
  // every pixel that may differ from the frame before; none when nothing was composed. They stay
  // valid until the next update, which reuses their storage.
  const std::vector<Rect>& Update(Form1& form, bool paused, const FormSignature& now);
  // Lays outline, or none, over the composed pixels until it is laid again.
  void LayOutline(const std::optional<OutlineBlock>& outline) {
    frame_.outlines.clear();
    if (outline) {
      frame_.outlines.push_back(*outline);
    }
  }
  const OutputFrame& Frame() const { return frame_; }
  // How many times the frame was composed.
  int Compositions() const { return compositions_; }

 private:
  std::optional<FormSignature> composed_;
  bool composedPaused_ = false;
  OutputFrame frame_;
  std::vector<Rect> changed_;  // the last update's boxes
  int compositions_ = 0;
};

// Paints area of frame into target: each logical pixel a scale x scale block at
// offset + position x scale, then the outlines and the text blocks within area, blended at the
// target's resolution. scaledText renders at the output's size (12 x scale pixels for the labels'
// 12). Painting an area again, or areas that overlap, gives the same pixels.
void PaintOutputArea(const OutputFrame& frame, Rect area, int scale, Point offset,
                     PixelLayout layout, PixelTarget target, TextRenderer& scaledText);

}  // namespace sorvane
