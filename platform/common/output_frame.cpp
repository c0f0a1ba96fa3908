// Output frames: text blocks gathered in the composition's order, pixels scaled, text on top.
#include "platform/common/output_frame.h"

#include <algorithm>
#include <cstdint>

#include "platform/common/pause_overlay.h"

namespace sorvane {

Rect Intersect(Rect a, Rect b) {
  const int left = std::max(a.x, b.x);
  const int top = std::max(a.y, b.y);
  const int right = std::min(a.x + a.width, b.x + b.width);
  const int bottom = std::min(a.y + a.height, b.y + b.height);
  return {left, top, std::max(0, right - left), std::max(0, bottom - top)};
}

namespace {

// A label as the composition draws it: where its lines go, what clips them, what it covers.
struct PlacedLabel {
  // Borrowed from the form, so the list must not outlive it or a change to its labels.
  const Label* label;
  Rect box;
  Rect clip;
};

// The order matters to GatherText: a label later in the list is taken to lie over the earlier
// ones. Hidden labels are left out, so they neither draw nor cover anything.
std::vector<PlacedLabel> PlacedLabels(const Form1& form) {
  const Rect client{0, 0, kClientWidth, kClientHeight};
  std::vector<PlacedLabel> placed;
  const auto add = [&](const Label& label, int left, int top, Rect parent) {
    if (label.visible) {
      const Rect box{left, top, label.width, label.height};
      placed.push_back({&label, box, Intersect(box, parent)});
    }
  };
  if (form.Picture1.visible) {
    const Rect playfield{form.Picture1.left, form.Picture1.top, form.Picture1.width,
                         form.Picture1.height};
    // LMsg is placed relative to Picture1, so the picture's corner is added and its box clips the
    // label. When Picture1 is hidden, LMsg is left out with it.
    add(form.LMsg, form.Picture1.left + form.LMsg.left, form.Picture1.top + form.LMsg.top,
        playfield);
  }
  for (const Label& label : form.Label1) {
    add(label, label.left, label.top, client);
  }
  for (const Label& label : form.LStart) {
    add(label, label.left, label.top, client);
  }
  return placed;
}

// The one-pixel edges the composition draws for the visible shapes, after every label.
std::vector<Rect> ShapeEdges(const Form1& form) {
  const Rect client{0, 0, kClientWidth, kClientHeight};
  std::vector<Rect> edges;
  for (const Shape& shape : form.Shape1) {
    // Without the size test a shape of width 0 would still give a right edge, one pixel wide at
    // left - 1.
    if (!shape.visible || shape.width <= 0 || shape.height <= 0) {
      continue;
    }
    // A shape at (2, 3) of 10 by 5 has its bottom edge at y = 3 + 5 - 1 = 7 and its right edge at
    // x = 2 + 10 - 1 = 11. Corners lie in two edges, which does no harm to a list of covers.
    for (const Rect edge : {Rect{shape.left, shape.top, shape.width, 1},
                            Rect{shape.left, shape.top + shape.height - 1, shape.width, 1},
                            Rect{shape.left, shape.top, 1, shape.height},
                            Rect{shape.left + shape.width - 1, shape.top, 1, shape.height}}) {
      const Rect clipped = Intersect(edge, client);
      if (!clipped.Empty()) {
        edges.push_back(clipped);
      }
    }
  }
  return edges;
}

// Keeps just the part inside the block's clip, as no glyph is drawn beyond it; an empty part would
// cost DrawBlock a test per pixel for nothing.
void AddAbove(TextBlock& block, Rect cover) {
  const Rect part = Intersect(cover, block.clip);
  if (!part.Empty()) {
    block.above.push_back(part);
  }
}

// A rectangle of target pixels; right and bottom exclusive.
struct PixelBox {
  int left;
  int top;
  int right;
  int bottom;

  bool Contains(int x, int y) const { return x >= left && y >= top && x < right && y < bottom; }
};

// With scale 3 and offset (7, 0), a rectangle at (10, 4) of 5 by 2 becomes left 37, top 12, right
// 52, bottom 18. Neighbours share their border value, so they meet without a gap or an overlap.
PixelBox Scaled(Rect r, int scale, Point offset) {
  return {offset.x + r.x * scale, offset.y + r.y * scale, offset.x + (r.x + r.width) * scale,
          offset.y + (r.y + r.height) * scale};
}

// A target pixel with ink laid over it, alpha/255 of it showing.
uint32_t Blended(uint32_t under, Color ink, uint32_t alpha, PixelLayout layout) {
  // Each channel is read and written at the same shift, so any channel order the layout names
  // works. The alpha bits come from alphaMask, not from the pixel underneath.
  const auto channel = [under](int shift) { return (under >> shift) & 0xFFU; };
  return (BlendChannel(channel(layout.redShift), RedOf(ink), alpha) << layout.redShift) |
         (BlendChannel(channel(layout.greenShift), GreenOf(ink), alpha) << layout.greenShift) |
         (BlendChannel(channel(layout.blueShift), BlueOf(ink), alpha) << layout.blueShift) |
         layout.alphaMask;
}

// Lines are laid out from the block's whole box, and area merely limits which pixels are written.
// A glyph cut by the border of an area therefore continues exactly in the next one.
void DrawBlock(const TextBlock& block, Rect area, int scale, Point offset, PixelLayout layout,
               PixelTarget target, TextRenderer& text) {
  const Rect logicalClip = Intersect(block.clip, area);
  if (logicalClip.Empty()) {
    return;
  }
  PixelBox clip = Scaled(logicalClip, scale, offset);
  // The offset or the scale may put part of the clip outside the target. The row pointer and the
  // index into it below rely on these bounds.
  clip.left = std::max(clip.left, 0);
  clip.top = std::max(clip.top, 0);
  clip.right = std::min(clip.right, target.size.width);
  clip.bottom = std::min(clip.bottom, target.size.height);
  std::vector<PixelBox> above;
  for (const Rect& r : block.above) {
    above.push_back(Scaled(r, scale, offset));
  }
  const PixelBox box = Scaled(block.box, scale, offset);
  const auto covered = [&](int x, int y) {
    return std::any_of(above.begin(), above.end(),
                       [&](const PixelBox& b) { return b.Contains(x, y); });
  };
  int lineTop = box.top;
  bool first = true;
  ForEachCaptionLine(block.caption, [&](const std::string& line) {
    const TextLine& glyphs = text.RenderLine(line);
    // Only the first line shifts the start, by its own height or the line height, whichever is
    // larger: a box 60 high with glyphs of 20 and a line height of 24 starts (60 - 24) / 2 = 18
    // lower.
    if (first && block.centredVertically) {
      lineTop += (box.bottom - box.top - std::max(glyphs.height, text.LineHeight())) / 2;
    }
    first = false;
    int lineLeft = box.left;
    if (block.alignment == Alignment::kCentre) {
      // A line wider than the box gets a negative shift and hangs over both sides equally, (100 -
      // 130) / 2 = -15, and the clip trims it.
      lineLeft += (box.right - box.left - glyphs.width) / 2;
    }
    for (int gy = 0; gy < glyphs.height; ++gy) {
      const int y = lineTop + gy;
      if (y < clip.top || y >= clip.bottom) {
        continue;
      }
      uint32_t* row = target.pixels + static_cast<ptrdiff_t>(y) * target.pitchPixels;
      // The coverage is stored row by row without padding, one byte per glyph pixel, so row gy
      // starts at gy times the width.
      const uint8_t* coverage =
          glyphs.coverage.data() + static_cast<size_t>(gy) * static_cast<size_t>(glyphs.width);
      for (int gx = 0; gx < glyphs.width; ++gx) {
        const int x = lineLeft + gx;
        const uint32_t a = coverage[gx];
        if (a == 0 || x < clip.left || x >= clip.right || covered(x, y)) {
          continue;
        }
        row[x] = Blended(row[x], block.ink, a, layout);
      }
    }
    // The step is the renderer's line height, not the height of this line's glyphs, so the lines
    // stay evenly spaced.
    lineTop += text.LineHeight();
  });
}

// Each target pixel of the outline's blocks is looked at once, so a pixel on two edges (a
// corner) is blended once, and painting an area again gives the same pixels.
void DrawOutline(const OutlineBlock& outline, Rect area, int scale, Point offset,
                 PixelLayout layout, PixelTarget target) {
  const Rect logical = Intersect(outline.Box(), area);
  if (logical.Empty() || outline.alpha == 0) {
    return;
  }
  // The line grows with the scale but does not vanish: scales 1 to 5 give 1 target pixel, 6 gives
  // 2, 9 gives 3.
  const int thickness = std::max(1, scale / 3);
  // Positions outside the mask count as empty. That keeps the lookup within the mask, and a set
  // pixel on its border gets an edge on that side.
  const auto inside = [&outline](int x, int y) {
    return x >= 0 && y >= 0 && x < outline.width && y < outline.height &&
           outline.mask[static_cast<size_t>(y) * static_cast<size_t>(outline.width) +
                        static_cast<size_t>(x)] != 0;
  };
  std::vector<PixelBox> above;
  for (const Rect& r : outline.above) {
    above.push_back(Scaled(r, scale, offset));
  }
  for (int ly = logical.y; ly < logical.y + logical.height; ++ly) {
    for (int lx = logical.x; lx < logical.x + logical.width; ++lx) {
      const int mx = lx - outline.left;
      const int my = ly - outline.top;
      if (!inside(mx, my)) {
        continue;
      }
      // The neighbours are looked up in the mask, not in the area, so the border of a partial
      // repaint does not show up as an edge of the figure.
      const bool openLeft = !inside(mx - 1, my);
      const bool openRight = !inside(mx + 1, my);
      const bool openUp = !inside(mx, my - 1);
      const bool openDown = !inside(mx, my + 1);
      // A pixel with all four neighbours set lies inside the figure and has no edge to draw.
      if (!openLeft && !openRight && !openUp && !openDown) {
        continue;
      }
      const PixelBox block = Scaled({lx, ly, 1, 1}, scale, offset);
      for (int y = std::max(block.top, 0); y < std::min(block.bottom, target.size.height); ++y) {
        uint32_t* row = target.pixels + static_cast<ptrdiff_t>(y) * target.pitchPixels;
        const int sy = y - block.top;
        // The edge is drawn inward, within the pixel's own block. At scale 6 the thickness is 2,
        // so an open top paints sub-rows 0 and 1 and an open bottom sub-rows 4 and 5; the columns
        // below work alike.
        const bool rowEdge = (openUp && sy < thickness) || (openDown && sy >= scale - thickness);
        for (int x = std::max(block.left, 0); x < std::min(block.right, target.size.width); ++x) {
          const int sx = x - block.left;
          const bool edge =
              rowEdge || (openLeft && sx < thickness) || (openRight && sx >= scale - thickness);
          if (!edge || std::any_of(above.begin(), above.end(),
                                   [x, y](const PixelBox& b) { return b.Contains(x, y); })) {
            continue;
          }
          row[x] = Blended(row[x], outline.ink, outline.alpha, layout);
        }
      }
    }
  }
}

// Rebuilds out.text alone, in drawing order; the pixels and the outlines of out are left as they
// are.
void GatherText(const Form1& form, bool paused, OutputFrame& out) {
  out.text.clear();
  const std::vector<PlacedLabel> labels = PlacedLabels(form);
  const std::vector<Rect> edges = ShapeEdges(form);
  for (size_t i = 0; i < labels.size(); ++i) {
    const PlacedLabel& placed = labels[i];
    // A label skipped here has no glyphs to draw, yet it stays in labels: if it is opaque, the
    // loop below still counts it as a cover over the earlier ones.
    if (placed.label->caption.empty() || placed.clip.Empty()) {
      continue;
    }
    TextBlock block{placed.box,
                    placed.clip,
                    placed.label->caption,
                    placed.label->foreColor,
                    placed.label->alignment,
                    false,
                    {}};
    for (size_t later = i + 1; later < labels.size(); ++later) {
      // A transparent label paints no background, so the glyphs under it stay visible.
      if (!labels[later].label->transparent) {
        AddAbove(block, labels[later].clip);
      }
    }
    for (const Rect& edge : edges) {
      AddAbove(block, edge);
    }
    if (paused) {
      AddAbove(block, PauseOverlayBox());
    }
    out.text.push_back(std::move(block));
  }
  if (paused) {
    const Rect sign = PauseOverlayBox();
    // Inside the rim, which stays whole however wide the font sets the word.
    out.text.push_back({sign,
                        {sign.x + 1, sign.y + 1, sign.width - 2, sign.height - 2},
                        "PAUSE",
                        kWhite,
                        Alignment::kCentre,
                        true,
                        {}});
  }
}

constexpr Rect kWholeClient{0, 0, kClientWidth, kClientHeight};

bool SameLook(const PictureLook& a, const PictureLook& b) {
  return a.left == b.left && a.top == b.top && a.width == b.width && a.height == b.height &&
         a.visible == b.visible;
}

bool SameLookButCaption(const LabelLook& a, const LabelLook& b) {
  return a.left == b.left && a.top == b.top && a.width == b.width && a.height == b.height &&
         a.visible == b.visible && a.foreColor == b.foreColor && a.backColor == b.backColor &&
         a.alignment == b.alignment && a.transparent == b.transparent;
}

// Whether the two, unpaused, give the same text blocks: those follow the labels, the shapes'
// edges over them and where the playfield holding the first label lies.
bool SameText(const FormSignature& before, const FormSignature& now) {
  // The pictures are compared without their generation, so drawing inside a picture does not force
  // the text to be gathered again.
  return before.labels == now.labels && before.shapes == now.shapes &&
         std::equal(before.pictures.begin(), before.pictures.end(), now.pictures.begin(),
                    now.pictures.end(), SameLook);
}

// Boxes of what may differ between the composition of before and of now, into changed; the
// whole client area when that cannot be told from their pictures' change records and captions.
void ChangedBetween(Form1& form, const FormSignature& before, const FormSignature& now,
                    std::vector<Rect>& changed) {
  changed.clear();
  const auto whole = [&changed] { changed.assign(1, kWholeClient); };
  // The counts are compared first because the loops below index both signatures by the sizes of
  // now.
  if (before.backColor != now.backColor || before.shapes != now.shapes ||
      before.pictures.size() != now.pictures.size() || before.labels.size() != now.labels.size()) {
    whole();
    return;
  }
  // The order must be that of the signature's pictures: one index picks both the look and the
  // surface whose change record is read.
  PictureBox* pictures[] = {&form.Picture2, &form.Picture1};
  if (now.pictures.size() != std::size(pictures)) {
    whole();
    return;
  }
  const auto add = [&changed](Rect r) {
    if (!r.Empty()) {
      changed.push_back(r);
    }
  };
  bool moved = false;
  for (size_t i = 0; i < now.pictures.size(); ++i) {
    const PictureLook& was = before.pictures[i];
    const PictureLook& is = now.pictures[i];
    if (!SameLook(was, is)) {
      // Noted instead of returning at once, so that the loop still takes the changes of the other
      // picture.
      moved = true;
    } else if (is.visible && was.generation != is.generation) {
      const Rect shown = Intersect({is.left, is.top, is.width, is.height}, kWholeClient);
      for (const PixelArea& area : pictures[i]->surface.TakeChangesSince(was.generation)) {
        // Areas are in the picture's own pixels with right and bottom exclusive: for a picture at
        // left 20, an area from 5 to 9 becomes x = 25, width 4. Clipping to shown drops what lies
        // outside the picture or the client area.
        add(Intersect({is.left + area.left, is.top + area.top, area.right - area.left,
                       area.bottom - area.top},
                      shown));
      }
    }
  }
  if (moved) {
    whole();
    return;
  }
  for (size_t i = 0; i < now.labels.size(); ++i) {
    const LabelLook& was = before.labels[i];
    const LabelLook& is = now.labels[i];
    // A label that moved, hid or changed colour may uncover what lay beneath it, so its present
    // box would not be enough.
    if (!SameLookButCaption(was, is)) {
      whole();
      return;
    }
    // A new caption on a hidden label changes nothing on the screen and adds no box.
    if (was.caption != is.caption && is.visible) {
      // Where the label lies (the first one inside the playfield), whatever clips it.
      const bool inPlayfield = i == 0;
      const Rect box{is.left + (inPlayfield ? form.Picture1.left : 0),
                     is.top + (inPlayfield ? form.Picture1.top : 0), is.width, is.height};
      add(Intersect(box, kWholeClient));
    }
  }
}

}  // namespace

Rect OutlineBlock::Box() const { return Intersect({left, top, width, height}, clip); }

Rect Union(Rect a, Rect b) {
  // Empty rectangles are left out, or their corner would still count: joining an empty one at (0,
  // 0) with a 10 by 10 box at (50, 40) would give 60 by 50.
  if (a.Empty()) {
    return b.Empty() ? Rect{} : b;
  }
  if (b.Empty()) {
    return a;
  }
  const int left = std::min(a.x, b.x);
  const int top = std::min(a.y, b.y);
  return {left, top, std::max(a.x + a.width, b.x + b.width) - left,
          std::max(a.y + a.height, b.y + b.height) - top};
}

void ComposeOutputFrame(const Form1& form, bool paused, OutputFrame& out) {
  // Labels still paint their backgrounds; only the glyphs are left for the scaled pass.
  NullTextRenderer noText;
  ComposeFrame(form, noText, out.pixels);
  if (paused) {
    // Drawn after the form, so that it lies over whatever the form has there.
    DrawPauseOverlay(out.pixels, noText);
  }
  GatherText(form, paused, out);
}

void RecomposeOutputFrame(Form1& form, bool paused, const FormSignature* before, bool beforePaused,
                          const FormSignature& now, OutputFrame& out, std::vector<Rect>& changed) {
  // Recomposing by boxes keeps every other pixel of the buffer, which works only on a buffer that
  // already holds a frame of this size. A new OutputFrame fails this test and is composed whole.
  const bool sized = out.pixels.width == kClientWidth && out.pixels.height == kClientHeight &&
                     out.pixels.pixels.size() == static_cast<size_t>(kClientWidth) * kClientHeight;
  changed.clear();
  if (before != nullptr) {
    // Read even when composing whole, so the pictures' records stay exact for the next frame.
    ChangedBetween(form, *before, now, changed);
  }
  // The pause sign lies over the playfield: pausing and paused frames are composed whole.
  if (before == nullptr || !sized || paused || beforePaused) {
    // On the first frame after a pause the sign is still in the pixels, and the boxes from the
    // signatures know nothing of it; that is why beforePaused leads here too.
    ComposeOutputFrame(form, paused, out);
    changed.assign(1, kWholeClient);
    return;
  }
  NullTextRenderer noText;
  for (const Rect& r : changed) {
    ComposeFrameArea(form, noText, {r.x, r.y, r.x + r.width, r.y + r.height}, out.pixels);
  }
  // Neither frame is paused at this point, so equal labels, shapes and picture places mean that
  // the blocks already in out.text still hold.
  if (!SameText(*before, now)) {
    GatherText(form, paused, out);
  }
}

void AddChangedBoxes(std::vector<Rect>& list, std::span<const Rect> boxes, size_t limit) {
  for (const Rect& box : boxes) {
    if (!box.Empty()) {
      list.push_back(box);
    }
  }
  // Past the limit the list shrinks to a single box around all of them. It may take in unchanged
  // pixels, which costs some painting but loses no change. The union starts from an empty Rect,
  // which Union ignores.
  if (list.size() > limit) {
    Rect all;
    for (const Rect& box : list) {
      all = Union(all, box);
    }
    list = {all};
  }
}

namespace {

// Borders may touch, so two equal rectangles contain each other; BoxesAsTheyAre has to break that
// tie.
bool Contains(const Rect& outer, const Rect& inner) {
  return outer.x <= inner.x && outer.y <= inner.y &&
         inner.x + inner.width <= outer.x + outer.width &&
         inner.y + inner.height <= outer.y + outer.height;
}

// Adds the clips of the text blocks and the boxes of the outlines that came, went or changed
// between shown and next, unless areas is already the whole frame.
void AddChangedBlocks(const OutputFrame& shown, const OutputFrame& next, std::vector<Rect>& areas) {
  const bool whole = areas.size() == 1 && areas.front().x == 0 && areas.front().y == 0 &&
                     areas.front().width == next.pixels.width &&
                     areas.front().height == next.pixels.height;
  if (whole) {
    return;
  }
  // A caption's clip usually lies in its label's box, composed again already: painted once.
  const auto covered = [&areas](const Rect& clip) {
    // Reads areas as it grows, so a clip added a moment ago covers the next equal one. The clip
    // must lie within a single area; one spread over two neighbours is added again.
    return std::any_of(areas.begin(), areas.end(),
                       [&clip](const Rect& r) { return Contains(r, clip); });
  };
  const auto addMissing = [&](const std::vector<TextBlock>& from,
                              const std::vector<TextBlock>& in) {
    for (const TextBlock& block : from) {
      if (std::find(in.begin(), in.end(), block) == in.end() && !covered(block.clip)) {
        areas.push_back(block.clip);
      }
    }
  };
  // Both directions are needed: the first finds ink to remove, the second ink to draw. A block
  // whose caption changed is found by both, but with the same clip the second pass sees it as
  // covered.
  addMissing(shown.text, next.text);
  addMissing(next.text, shown.text);
  const auto addMissingOutlines = [&](const std::vector<OutlineBlock>& from,
                                      const std::vector<OutlineBlock>& in) {
    for (const OutlineBlock& outline : from) {
      if (std::find(in.begin(), in.end(), outline) == in.end() && !covered(outline.Box()) &&
          !outline.Box().Empty()) {
        areas.push_back(outline.Box());
      }
    }
  };
  addMissingOutlines(shown.outlines, next.outlines);
  addMissingOutlines(next.outlines, shown.outlines);
}

// In play the boxes hold about 3 % of the client area, four fifths of it changed.
constexpr int64_t kPaintUncompared = int64_t{kClientWidth} * kClientHeight / 8;

// Sums the boxes without regard to overlap, in 64 bits. An empty list sums to 0 and counts as
// uncompared, which leaves just the changed text and outlines to paint.
bool Uncompared(std::span<const Rect> within) {
  int64_t composed = 0;
  for (const Rect& box : within) {
    composed += static_cast<int64_t>(box.width) * box.height;
  }
  return composed <= kPaintUncompared;
}

// A run's few small boxes as they are, each clipped to the frame and painted once.
void BoxesAsTheyAre(const OutputFrame& shown, const OutputFrame& next, std::span<const Rect> within,
                    PaintAreas& storage) {
  // Both lists belong to the caller's storage, so their memory is used again from frame to frame.
  std::vector<Rect>& areas = storage.clipped;
  areas.clear();
  const Rect frame{0, 0, next.pixels.width, next.pixels.height};
  for (const Rect& part : within) {
    // Clipped to the frame, as the compared areas are.
    if (const Rect inside = Intersect(part, frame); !inside.Empty()) {
      areas.push_back(inside);
    }
  }
  // The boxes often lie inside one another (a falling icicle's rows inside its box): each
  // pixel is painted and sent once. Of two equal boxes the first stays.
  std::vector<Rect>& outer = storage.areas;
  outer.clear();
  for (size_t i = 0; i < areas.size(); ++i) {
    bool insideAnother = false;
    for (size_t j = 0; j < areas.size() && !insideAnother; ++j) {
      // For equal boxes 0 and 1, box 0 stays because j = 1 is not below 0 and each contains the
      // other, while box 1 goes because j = 0 is below 1. Without the index test both would stay,
      // and with containment alone both would go.
      insideAnother =
          j != i && Contains(areas[j], areas[i]) && (j < i || !Contains(areas[i], areas[j]));
    }
    if (!insideAnother) {
      outer.push_back(areas[i]);
    }
  }
  AddChangedBlocks(shown, next, outer);
}

}  // namespace

// The result refers to storage.areas and holds until storage is used again. The boxes in within
// must not lie in storage, whose lists are cleared before they are read.
const std::vector<Rect>& OutputAreasToPaint(const OutputFrame& shown, const OutputFrame& next,
                                            std::span<const Rect> within,
                                            const ScaledPixels& canvas, PaintAreas& storage) {
  if (Uncompared(within)) {
    BoxesAsTheyAre(shown, next, within, storage);
    return storage.areas;
  }
  std::vector<Rect>& areas = storage.areas;
  areas.clear();
  for (const Rect& part : within) {
    const std::vector<Rect> found = ChangedAreasOnTarget(canvas, next.pixels, part);
    areas.insert(areas.end(), found.begin(), found.end());
    // There the canvas shows shown's ink, not the frame's pixels: painted again, unread.
    const auto addInked = [&](Rect inked) {
      if (const Rect r = Intersect(inked, part); !r.Empty()) {
        areas.push_back(r);
      }
    };
    for (const TextBlock& block : shown.text) {
      addInked(block.clip);
    }
    for (const OutlineBlock& outline : shown.outlines) {
      addInked(outline.Box());
    }
  }
  // Comes after the loop so that text and outlines outside within are found as well, and those
  // already in an area are not listed twice.
  AddChangedBlocks(shown, next, areas);
  return areas;
}

std::vector<Rect> OutputAreasToPaint(const OutputFrame& shown, const OutputFrame& next,
                                     std::span<const Rect> within, const ScaledPixels& canvas) {
  PaintAreas storage;
  // Returned by value: the areas are copied out before the local storage goes.
  return OutputAreasToPaint(shown, next, within, canvas, storage);
}

const std::vector<Rect>& OutputComposer::Update(Form1& form, bool paused,
                                                const FormSignature& now) {
  // The pause has to be compared beside the signature, since it changes the frame while the form
  // stays the same. An empty result tells the caller that nothing was composed.
  if (composed_ && now == *composed_ && paused == composedPaused_) {
    changed_.clear();
    return changed_;
  }
  RecomposeOutputFrame(form, paused, composed_ ? &*composed_ : nullptr, composedPaused_, now,
                       frame_, changed_);
  // Stored only after recomposing, because the pointer passed above refers to the old signature in
  // composed_.
  composed_ = now;
  composedPaused_ = paused;
  ++compositions_;
  return changed_;
}

void PaintOutputArea(const OutputFrame& frame, Rect area, int scale, Point offset,
                     PixelLayout layout, PixelTarget target, TextRenderer& scaledText) {
  if (scale < 1 || target.pixels == nullptr) {
    return;
  }
  // Has to come first: it puts plain pixels back under the ink, so blending does not build up when
  // an area is painted again.
  UpscaleNearest(frame.pixels, area, scale, offset, layout, target);
  for (const OutlineBlock& outline : frame.outlines) {
    DrawOutline(outline, area, scale, offset, layout, target);
  }
  for (const TextBlock& block : frame.text) {
    DrawBlock(block, area, scale, offset, layout, target, scaledText);
  }
}

}  // namespace sorvane
