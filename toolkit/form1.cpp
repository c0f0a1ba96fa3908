// The design of the window: every control at its place, and the images built from their grids.
#include "toolkit/form1.h"

#include <array>
#include <string_view>

namespace sorvane {
namespace {

// Builds the form's starting state: the Form1 constructor places each control through small
// helpers and paints the sprite pictures from text grids in which '#' marks an inked pixel.
// HitTest later reads the rectangles and visible flags of those same controls, so its answers
// follow any change made to them after construction.
constexpr Color kKairoOrange = Rgb(255, 128, 64);

using SpriteGrid = std::array<std::string_view, 8>;

constexpr SpriteGrid kLeft0 = {"..#..", "#....", ".###.", "..#.#",
                               "..#..", ".##..", "#..#.", "#...#"};
constexpr SpriteGrid kLeft1 = {"..#..", ".....", ".####", "#.#..",
                               "..#..", "..#.#", ".#.#.", ".#..."};
constexpr SpriteGrid kRight0 = {"..#..", "....#", ".###.", "#.#..",
                                "..#..", "..##.", ".#..#", "#...#"};
constexpr SpriteGrid kRight1 = {"..#..", ".....", "####.", "..#.#",
                                "..#..", "#.#..", ".#.#.", "...#."};

// Sixteen columns by ten rows. All rows of a grid must have equal length, because ImagePicture
// measures only the first.
constexpr std::array<std::string_view, 10> kKairo = {
    "################", "#..............#", "#..............#", "#..#.....#.###.#",
    "#.####.##..#.#.#", "#..#.#..#..#.#.#", "#..#.#..#..###.#", "#..............#",
    "#..............#", "################",
};

template <class Grid>
PictureBox ImagePicture(int x, int y, const Grid& grid, Color ink) {
  // The picture takes its size from the grid, so a sprite changes size by editing its text alone.
  // A row shorter than the first would be read past its end.
  const int w = static_cast<int>(grid[0].size());
  const int h = static_cast<int>(grid.size());
  PictureBox picture(x, y, w, h, false);
  for (int row = 0; row < h; ++row) {
    for (int col = 0; col < w; ++col) {
      if (grid[static_cast<size_t>(row)][static_cast<size_t>(col)] == '#') {
        picture.surface.SetPixel(col, row, ink);
      }
    }
  }
  return picture;
}

Label MakeLabel(int x, int y, int w, int h, std::string caption) {
  Label label;
  label.left = x;
  label.top = y;
  label.width = w;
  label.height = h;
  label.caption = std::move(caption);
  return label;
}

Label MessageLabel() {
  Label label = MakeLabel(0, 88, 305, 41, "LMsg");
  label.foreColor = kWhite;
  label.alignment = Alignment::kCentre;
  label.transparent = true;
  return label;
}

// The label covers x 336 to 392 and y 160 to 176, and this rectangle, not the frame around it, is
// what HitTest treats as the menu entry.
Label StartEntry() {
  Label label = MakeLabel(336, 160, 57, 17, "Start");
  label.foreColor = kDefaultTextColor;
  label.alignment = Alignment::kCentre;
  label.transparent = true;
  return label;
}

Label StatusLabel() {
  Label label = MakeLabel(320, 24, 97, 17, "Label1");
  label.foreColor = kDefaultTextColor;
  label.backColor = kDefaultFaceColor;
  return label;
}

Shape StartFrame() {
  Shape shape;
  shape.left = 328;
  shape.top = 158;
  shape.width = 73;
  shape.height = 16;
  shape.borderColor = kDefaultFrameColor;
  return shape;
}

}  // namespace

// Members are initialised in the order form1.h declares them. Picture2 starts at y 193, exactly
// where Picture1 ends (8 + 185), so the two touch. The sprite pictures are hidden and stand 16
// pixels apart at y 216, the last row of the client area.
Form1::Form1()
    : Picture2(8, 193, 300, 16, true),
      PKairo(ImagePicture(72, 216, kKairo, kKairoOrange)),
      PRight(ImagePicture(40, 216, kRight0, kWhite)),
      PLeft(ImagePicture(8, 216, kLeft0, kWhite)),
      Picture1(8, 8, 300, 185, true),
      LMsg(MessageLabel()),
      Shape1(StartFrame()),
      LStart(StartEntry()),
      Label1(StatusLabel()) {
  // Element 1 of each image array is part of the design, not loaded at run time.
  PRight.Load(1) = ImagePicture(56, 216, kRight1, kWhite);
  // Load appends a hidden copy of element 0 and returns a reference to it; the assignment then
  // replaces that copy whole, position and surface included.
  PLeft.Load(1) = ImagePicture(24, 216, kLeft1, kWhite);
}

// The order of the tests decides overlaps: a visible menu entry wins over a status label, and both
// win over the pictures. LMsg is not tested, since its position is relative to Picture1 and would
// be wrong against client coordinates.
MouseTarget HitTest(const Form1& form, int x, int y) {
  for (size_t i = 0; i < form.LStart.Count(); ++i) {
    if (form.LStart(i).visible && form.LStart(i).Contains(x, y)) {
      return {MouseTarget::Kind::kMenuEntry, static_cast<int>(i)};
    }
  }
  for (const Label& label : form.Label1) {
    if (label.visible && label.Contains(x, y)) {
      return {MouseTarget::Kind::kOtherControl, 0};
    }
  }
  if ((form.Picture1.visible && form.Picture1.Contains(x, y)) ||
      (form.Picture2.visible && form.Picture2.Contains(x, y))) {
    return {MouseTarget::Kind::kOtherControl, 0};
  }
  // Shapes end up here too: (330, 165) lies inside the start frame but left of its label, so it
  // counts as background. So does a point outside the client area.
  return {MouseTarget::Kind::kFormBackground, 0};
}

}  // namespace sorvane
