// The icon's grids and palette, and the 32 x 32 picture unpacked for the window.
#include "platform/common/window_icon.h"

#include <algorithm>

namespace sorvane {
namespace {

// The figure of the game (its right-facing frame, doubled in the large picture) walks under an
// icicle in a blue ice cave. Letters: see IconPaletteIndex.
constexpr std::array<std::string_view, 16> kSmallGrid = {
    "bbbbbbbbbbbbbbbb",  //
    "bbbbbbbbbbbbbbbb",  //
    "BBbbbbbbbbbbbBBB",  //
    "..BBbbBBB.BbbB..",  //
    "....CC....CBC...",  //
    "..........CWC...",  //
    ".....W.....W....",  //
    ".......W...C....",  //
    "....WWW.........",  //
    "...W.W..........",  //
    ".....W..........",  //
    ".....WW.........",  //
    "....W..W........",  //
    "...W...W........",  //
    "CCCCCCCCCCCCCCCC",  //
    "BBBBBBBBBBBBBBBB",  //
};

// The game window is drawn from this grid, which must stay 32 rows of 32 letters: the checks below
// fail the build on a short row, a long row or an unknown letter.
constexpr std::array<std::string_view, 32> kLargeGrid = {
    "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb",  //
    "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb",  //
    "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb",  //
    "BBbbbbbbbbbbbbBBBbbbbbbbbbbbbBBB",  //
    "..BBbbbbbbbBBB...BBbbbbbbbbBB...",  //
    "....BbbBBBB........BbbbbbBB.....",  //
    "....CBBC...........CBBBBBC......",  //
    ".....CC.............CBBWC.......",  //
    ".....C..............CBWC........",  //
    ".....................CWC........",  //
    ".....................CWC........",  //
    "........WW...........CW.........",  //
    "........WW...........CW.........",  //
    "............WW........C.........",  //
    "............WW........C.........",  //
    "......WWWWWW....................",  //
    "......WWWWWW....................",  //
    "....WW..WW......................",  //
    "....WW..WW............C.........",  //
    "........WW......................",  //
    "........WW......................",  //
    "........WWWW....................",  //
    "........WWWW....................",  //
    "......WW....WW..................",  //
    "......WW....WW..................",  //
    "....WW......WW..................",  //
    "....WW......WW..................",  //
    "CCC..CCCCCCCCCCCCC...CCCCCCC..CC",  //
    "BBBCCBBBBBBBBBBBBBCCCBBBBBBBCCBB",  //
    "bbbBBbbbbbbbbbbbbbBBBbbbbbbbBBbb",  //
    "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb",  //
    "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb",  //
};

// A typo in a grid is a build error, not a black pixel.
template <size_t N>
constexpr bool IsSquareGrid(const std::array<std::string_view, N>& rows) {
  return std::all_of(rows.begin(), rows.end(), [](std::string_view row) {
    // N is both the number of rows and the length each row must have. A forgotten comma joins two
    // literals into one 64-letter row and leaves the last row empty, so the length test catches
    // that too.
    return row.size() == N && std::all_of(row.begin(), row.end(), [](char letter) {
             return IconPaletteIndex(letter) >= 0;
           });
  });
}
static_assert(IsSquareGrid(kSmallGrid));
static_assert(IsSquareGrid(kLargeGrid));
// WindowIconPixels writes one pixel per letter into an array sized from kWindowIconSize; this
// keeps the 32 * 32 = 1024 letters and the array in step.
static_assert(kLargeGrid.size() == kWindowIconSize);

// The order must match the letters in IconPaletteIndex, since a letter's place there is the index
// here: 'C' is 11, which gives 0x55FFFF.
constexpr std::array<uint32_t, kIconPaletteSize> kVgaPalette = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

}  // namespace

const std::array<uint32_t, kIconPaletteSize>& IconPalette() { return kVgaPalette; }

// The rows are a span over the grid, not a copy. The grid has static storage, so the picture stays
// valid as long as the program runs.
IconPicture SmallIconPicture() { return {static_cast<int>(kSmallGrid.size()), kSmallGrid}; }

IconPicture LargeIconPicture() { return {static_cast<int>(kLargeGrid.size()), kLargeGrid}; }

WindowIconImage WindowIconPixels() {
  WindowIconImage pixels{};
  size_t next = 0;
  for (const std::string_view row : kLargeGrid) {
    for (const char letter : row) {
      // A letter's -1 would turn into a huge index here and make at() throw; the static_assert on
      // kLargeGrid rules that out.
      const uint32_t rgb = kVgaPalette.at(static_cast<size_t>(IconPaletteIndex(letter)));
      // The colour moves up one byte to make room for the alpha: 'b' is 0x0000AA and becomes
      // 0x0000AAFF.
      pixels.at(next++) = (rgb << 8U) | 0xFFU;
    }
  }
  return pixels;
}

}  // namespace sorvane
