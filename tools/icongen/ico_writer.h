// A Windows icon file (.ico) holding PNG pictures, one directory entry per size.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace icongen {

struct IcoPicture {
  int size = 0;              // square, 1 to 256 px
  std::vector<uint8_t> png;  // the picture, PNG-encoded
};

// The directory (type 1, one 32-bit entry per picture, in the order given) and the PNGs after
// it, as Windows Vista and later read them for every size.
std::vector<uint8_t> EncodeIco(std::span<const IcoPicture> pictures);

}  // namespace icongen
