// The window icon's pixel format, and the PNG encoder read back by a small decoder of our own.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/common/window_icon.h"
#include "png_writer.h"

namespace {

using Bytes = std::vector<uint8_t>;

struct PinnedPixel {
  int x;
  int y;
  uint32_t rgba;
};

// Pins the layout the window relies on: 0xRRGGBBAA, row-major, top row first.
TEST(WindowIcon, PixelsAreRgbaRowMajorFromTheTop) {
  const auto pixels = sorvane::WindowIconPixels();
  const PinnedPixel table[] = {
      {0, 0, 0x0000AAFF},    // cave rock, blue
      {8, 11, 0xFFFFFFFF},   // the figure's head, white
      {0, 10, 0x000000FF},   // cave air, black
      {0, 27, 0x55FFFFFF},   // frost on the floor, light cyan
      {31, 28, 0x5555FFFF},  // ice floor, light blue
  };
  for (const auto& [x, y, rgba] : table) {
    EXPECT_EQ(pixels.at(static_cast<size_t>(y * sorvane::kWindowIconSize + x)), rgba)
        << "at (" << x << ", " << y << ")";
  }
}

TEST(WindowIcon, EveryPixelIsOpaqueAndFromThePalette) {
  const auto& palette = sorvane::IconPalette();
  const std::set<uint32_t> colours(palette.begin(), palette.end());
  ASSERT_EQ(colours.size(), 16U) << "palette entries must be distinct";
  for (const uint32_t rgba : sorvane::WindowIconPixels()) {
    EXPECT_EQ(rgba & 0xFFU, 0xFFU);
    EXPECT_TRUE(colours.contains(rgba >> 8U)) << std::hex << rgba;
  }
}

// --- a reader: bitwise CRC, zlib's inflate, 4-bit palette unpacking ---

uint32_t BitwiseCrc32(const Bytes& data) {
  uint32_t crc = 0xFFFFFFFFU;
  for (const uint8_t byte : data) {
    crc ^= byte;
    for (int bit = 0; bit < 8; ++bit) {
      crc = (crc >> 1U) ^ ((crc & 1U) != 0 ? 0xEDB88320U : 0U);
    }
  }
  return ~crc;
}

uint32_t ReadBe32(const Bytes& data, size_t at) {
  return (uint32_t{data.at(at)} << 24U) | (uint32_t{data.at(at + 1)} << 16U) |
         (uint32_t{data.at(at + 2)} << 8U) | uint32_t{data.at(at + 3)};
}

struct DecodedPng {
  uint32_t width = 0;
  uint32_t height = 0;
  std::vector<uint32_t> palette;
  std::vector<uint8_t> indices;
  size_t compressedBytes = 0;  // the IDAT stream
  size_t rawBytes = 0;         // the scanlines it inflates to
};

// Fails the current test (and returns what it has) at the first malformed byte.
DecodedPng Decode(const Bytes& png) {
  DecodedPng out;
  const Bytes signature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  EXPECT_TRUE(std::equal(signature.begin(), signature.end(), png.begin()));
  Bytes zlib;
  size_t at = signature.size();
  std::vector<std::string> order;
  while (at + 12 <= png.size()) {
    const uint32_t length = ReadBe32(png, at);
    const Bytes typed(png.begin() + static_cast<std::ptrdiff_t>(at + 4),
                      png.begin() + static_cast<std::ptrdiff_t>(at + 8 + length));
    EXPECT_EQ(BitwiseCrc32(typed), ReadBe32(png, at + 8 + length));
    const std::string type(typed.begin(), typed.begin() + 4);
    order.push_back(type);
    const Bytes body(typed.begin() + 4, typed.end());
    if (type == "IHDR") {
      out.width = ReadBe32(body, 0);
      out.height = ReadBe32(body, 4);
      EXPECT_EQ(body.at(8), 4);  // bit depth
      EXPECT_EQ(body.at(9), 3);  // palette
    } else if (type == "PLTE") {
      for (size_t i = 0; i + 2 < body.size(); i += 3) {
        out.palette.push_back((uint32_t{body[i]} << 16U) | (uint32_t{body[i + 1]} << 8U) |
                              body[i + 2]);
      }
    } else if (type == "IDAT") {
      zlib.insert(zlib.end(), body.begin(), body.end());
    }
    at += 12 + length;
  }
  EXPECT_EQ(at, png.size());
  EXPECT_EQ(order, (std::vector<std::string>{"IHDR", "PLTE", "IDAT", "IEND"}));

  // CMF 0x78 (deflate, 32 KiB window) and FLEVEL 3, the strongest setting; check bits hold.
  EXPECT_EQ(zlib.at(0), 0x78);
  EXPECT_EQ(zlib.at(1) >> 6U, 3);
  EXPECT_EQ(((zlib.at(0) << 8U) | zlib.at(1)) % 31, 0) << "zlib header check";
  const size_t rowBytes = 1 + (out.width + 1) / 2;
  Bytes raw(rowBytes * out.height + 1);  // one spare byte shows a stream that is too long
  uLongf rawLength = raw.size();
  EXPECT_EQ(uncompress(raw.data(), &rawLength, zlib.data(), static_cast<uLong>(zlib.size())), Z_OK);
  raw.resize(rawLength);
  out.compressedBytes = zlib.size();
  out.rawBytes = raw.size();

  EXPECT_EQ(raw.size(), rowBytes * out.height);
  for (size_t row = 0; row < out.height && (row + 1) * rowBytes <= raw.size(); ++row) {
    EXPECT_EQ(raw.at(row * rowBytes), 0) << "filter type";
    for (size_t x = 0; x < out.width; ++x) {
      const uint8_t packed = raw.at(row * rowBytes + 1 + x / 2);
      out.indices.push_back(x % 2 == 0 ? packed >> 4U : packed & 0x0FU);
    }
  }
  return out;
}

struct EncodeCase {
  int width;
  int height;
};

class PaletteRoundTrip : public testing::TestWithParam<EncodeCase> {};

// Odd widths pad the last nibble; the large ones need more than one deflate block.
TEST_P(PaletteRoundTrip, DecodesToTheSameIndices) {
  const auto [width, height] = GetParam();
  icongen::IndexedImage image{width, height, {}};
  for (int i = 0; i < width * height; ++i) {
    image.indices.push_back(static_cast<uint8_t>((i * 7 + i / width) % 16));
  }
  const auto& palette = sorvane::IconPalette();
  const DecodedPng decoded = Decode(icongen::EncodePalettePng(image, palette));
  EXPECT_EQ(decoded.width, static_cast<uint32_t>(width));
  EXPECT_EQ(decoded.height, static_cast<uint32_t>(height));
  EXPECT_EQ(decoded.palette, std::vector<uint32_t>(palette.begin(), palette.end()));
  EXPECT_EQ(decoded.indices, image.indices);
}

INSTANTIATE_TEST_SUITE_P(Sizes, PaletteRoundTrip,
                         testing::Values(EncodeCase{1, 1}, EncodeCase{3, 2}, EncodeCase{32, 32},
                                         EncodeCase{509, 257}, EncodeCase{2048, 600}));

// The icons are large blocks of few colours: compressed, the biggest takes a small part of its
// scanlines, and a second encoding gives the same bytes.
TEST(PalettePng, IconsAreCompressedAndReproducible) {
  const auto& palette = sorvane::IconPalette();
  icongen::IndexedImage icon{sorvane::kWindowIconSize, sorvane::kWindowIconSize, {}};
  for (const uint32_t rgba : sorvane::WindowIconPixels()) {
    const auto index = std::find(palette.begin(), palette.end(), rgba >> 8U) - palette.begin();
    icon.indices.push_back(static_cast<uint8_t>(index));
  }
  const icongen::IndexedImage big = icongen::Upscale(icon, 8);
  const Bytes png = icongen::EncodePalettePng(big, palette);
  const DecodedPng decoded = Decode(png);
  EXPECT_EQ(decoded.indices, big.indices);
  EXPECT_LT(decoded.compressedBytes * 10, decoded.rawBytes)
      << decoded.compressedBytes << " of " << decoded.rawBytes;
  EXPECT_EQ(icongen::EncodePalettePng(big, palette), png);
}

TEST(PalettePng, RefusesWhatFourBitsCannotHold) {
  const std::vector<uint32_t> seventeen(17, 0);
  const std::vector<uint32_t> two = {0x000000, 0xFFFFFF};
  EXPECT_THROW(icongen::EncodePalettePng({1, 1, {0}}, seventeen), std::invalid_argument);
  EXPECT_THROW(icongen::EncodePalettePng({1, 1, {2}}, two), std::invalid_argument);
  EXPECT_THROW(icongen::EncodePalettePng({2, 2, {0, 1}}, two), std::invalid_argument);
}

TEST(Upscale, EachPixelBecomesASolidBlock) {
  const icongen::IndexedImage image{2, 2, {1, 2, 3, 4}};
  const auto big = icongen::Upscale(image, 3);
  EXPECT_EQ(big.width, 6);
  EXPECT_EQ(big.height, 6);
  const std::vector<uint8_t> expected = {
      1, 1, 1, 2, 2, 2,  //
      1, 1, 1, 2, 2, 2,  //
      1, 1, 1, 2, 2, 2,  //
      3, 3, 3, 4, 4, 4,  //
      3, 3, 3, 4, 4, 4,  //
      3, 3, 3, 4, 4, 4,  //
  };
  EXPECT_EQ(big.indices, expected);
  EXPECT_THROW(icongen::Upscale(image, 0), std::invalid_argument);
}

}  // namespace
