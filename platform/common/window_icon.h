// The window's icon: two 16-colour pictures of the figure in its ice cave, drawn from grids.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace sorvane {

// A square picture as rows of palette letters, top row first (letters: see IconPaletteIndex).
struct IconPicture {
  int size = 0;
  std::span<const std::string_view> rows;
};

constexpr int kIconPaletteSize = 16;

// The classic 16-colour VGA palette, 0xRRGGBB, in its usual index order.
const std::array<uint32_t, kIconPaletteSize>& IconPalette();

// The palette index a grid letter stands for, or -1 for a letter that is none.
// ". b g c r m n l d B G C R M Y W" are indices 0 to 15 (black, blue, ... white).
constexpr int IconPaletteIndex(char letter) {
  constexpr std::string_view kLetters = ".bgcrmnldBGCRMYW";
  const auto index = kLetters.find(letter);
  return index == std::string_view::npos ? -1 : static_cast<int>(index);
}

IconPicture SmallIconPicture();  // 16 x 16
IconPicture LargeIconPicture();  // 32 x 32

constexpr int kWindowIconSize = 32;
using WindowIconImage =
    std::array<uint32_t, static_cast<size_t>(kWindowIconSize) * kWindowIconSize>;

// The 32 x 32 picture for the window: one 0xRRGGBBAA value per pixel, rows top first, all
// opaque. For SDL: a 32-bit surface of format RGBA8888 with a pitch of 128 bytes.
WindowIconImage WindowIconPixels();

}  // namespace sorvane
