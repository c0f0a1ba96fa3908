// A small PNG encoder for palette images; zlib compresses the pixels.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace icongen {

// A square or rectangular picture of palette indices, rows top first.
struct IndexedImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> indices;
};

// Each pixel becomes a factor x factor block (nearest neighbour), so pixel edges stay crisp.
IndexedImage Upscale(const IndexedImage& image, int factor);

// A PNG of colour type 3 (palette, 0xRRGGBB entries, at most 16 so 4 bits per pixel).
// The output is byte-for-byte reproducible, so committed files can be checked against a fresh
// run.
std::vector<uint8_t> EncodePalettePng(const IndexedImage& image, std::span<const uint32_t> palette);

}  // namespace icongen
