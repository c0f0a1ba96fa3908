// Colours in the 0x00BBGGRR encoding that the whole game speaks.
#pragma once

#include <cstdint>

namespace sorvane {

using Color = uint32_t;

constexpr Color Rgb(uint32_t r, uint32_t g, uint32_t b) { return r + 256 * g + 65536 * b; }

// What GetPixel answers for a point outside the bitmap (-1 as a 32-bit value).
constexpr Color kClrInvalid = 0xFFFFFFFFU;

constexpr Color kBlack = Rgb(0, 0, 0);
constexpr Color kWhite = Rgb(255, 255, 255);
constexpr Color kRed = Rgb(255, 0, 0);
constexpr Color kBlue = Rgb(0, 0, 255);
constexpr Color kLightBlue = Rgb(128, 128, 255);
constexpr Color kGrey = Rgb(192, 192, 192);

constexpr uint32_t RedOf(Color c) { return c & 0xFFU; }
constexpr uint32_t GreenOf(Color c) { return (c >> 8) & 0xFFU; }
constexpr uint32_t BlueOf(Color c) { return (c >> 16) & 0xFFU; }

// One channel of ink laid over under where a glyph covers coverage/255 of the pixel, rounded to
// nearest: the composition and the output frame blend text alike.
constexpr uint32_t BlendChannel(uint32_t under, uint32_t ink, uint32_t coverage) {
  return (under * (255 - coverage) + ink * coverage + 127) / 255;
}

}  // namespace sorvane
