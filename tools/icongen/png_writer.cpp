// PNG chunks, their CRC-32 and the zlib-compressed pixel stream of 4-bit palette images.
#include "png_writer.h"

#include <zlib.h>

#include <array>
#include <stdexcept>
#include <string_view>

namespace icongen {
namespace {

using Bytes = std::vector<uint8_t>;

// Each entry is the remainder of one byte value, worked out bit by bit with the reflected
// polynomial, so that Crc32 can take a whole byte per step. For n = 128, seven plain shifts bring
// c to 1, and the eighth step turns it into 0xEDB88320.
constexpr std::array<uint32_t, 256> MakeCrcTable() {
  std::array<uint32_t, 256> table{};
  for (uint32_t n = 0; n < table.size(); ++n) {
    uint32_t c = n;
    for (int k = 0; k < 8; ++k) {
      c = (c & 1U) != 0 ? 0xEDB88320U ^ (c >> 1U) : c >> 1U;
    }
    table.at(n) = c;
  }
  return table;
}

uint32_t Crc32(std::span<const uint8_t> data) {
  static constexpr std::array<uint32_t, 256> kTable = MakeCrcTable();
  // Starting from all ones makes leading zero bytes change the result; from 0 they would leave c
  // at 0. PNG readers expect this start and the inversion at the end.
  uint32_t c = 0xFFFFFFFFU;
  for (const uint8_t byte : data) {
    c = kTable.at((c ^ byte) & 0xFFU) ^ (c >> 8U);
  }
  return c ^ 0xFFFFFFFFU;
}

// Highest byte first, as PNG stores its integers: 256 becomes 0, 0, 1, 0.
void PutBigEndian32(Bytes& out, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) {
    out.push_back(static_cast<uint8_t>(value >> static_cast<uint32_t>(shift)));
  }
}

// The length counts the body alone, while the CRC covers the type letters and the body, which is
// why the two are joined first. An empty body still makes a chunk of 12 bytes.
void PutChunk(Bytes& out, std::string_view type, const Bytes& body) {
  PutBigEndian32(out, static_cast<uint32_t>(body.size()));
  Bytes typed(type.begin(), type.end());
  typed.insert(typed.end(), body.begin(), body.end());
  out.insert(out.end(), typed.begin(), typed.end());
  PutBigEndian32(out, Crc32(typed));
}

// The strongest deflate setting with every parameter spelled out, so that the stream does not
// depend on a library default: the same input gives the same bytes on every run and machine.
Bytes Compressed(const Bytes& raw) {
  z_stream stream{};
  constexpr int kWindowBits = 15;
  constexpr int kMemoryLevel = 9;
  if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, kWindowBits, kMemoryLevel,
                   Z_DEFAULT_STRATEGY) != Z_OK) {
    throw std::runtime_error("zlib cannot start a deflate stream");
  }
  // The bound depends on the parameters set above, so it is asked for after deflateInit2. With
  // that much room a single Z_FINISH call can take the whole input.
  Bytes out(deflateBound(&stream, static_cast<uLong>(raw.size())));
  // zlib's interface takes a non-const input pointer but only reads through it.
  stream.next_in = const_cast<Bytef*>(raw.data());  // NOLINT(cppcoreguidelines-pro-type-const-cast)
  stream.avail_in = static_cast<uInt>(raw.size());
  stream.next_out = out.data();
  stream.avail_out = static_cast<uInt>(out.size());
  const int status = deflate(&stream, Z_FINISH);
  // The count is read while the stream is still set up, and deflateEnd runs before the status
  // check so that zlib's state is released on the throwing path too.
  const uLong written = stream.total_out;
  deflateEnd(&stream);
  if (status != Z_STREAM_END) {
    throw std::runtime_error("zlib could not finish the pixel stream");
  }
  out.resize(written);
  return out;
}

}  // namespace

IndexedImage Upscale(const IndexedImage& image, int factor) {
  if (factor < 1) {
    throw std::invalid_argument("upscale factor must be at least 1");
  }
  IndexedImage big{image.width * factor, image.height * factor, {}};
  big.indices.reserve(static_cast<size_t>(big.width) * static_cast<size_t>(big.height));
  for (int y = 0; y < big.height; ++y) {
    for (int x = 0; x < big.width; ++x) {
      // Integer division maps a whole block back to one source pixel. With width 16 and factor 3,
      // x = 47 and y = 5 give column 15 of row 1, index 31.
      const int source = (y / factor) * image.width + x / factor;
      big.indices.push_back(image.indices.at(static_cast<size_t>(source)));
    }
  }
  return big;
}

std::vector<uint8_t> EncodePalettePng(const IndexedImage& image,
                                      std::span<const uint32_t> palette) {
  constexpr size_t kMaxColours = 16;
  // The count check keeps the index arithmetic below inside the picture, and the limit of 16
  // colours lets an index fit in four bits.
  if (palette.empty() || palette.size() > kMaxColours || image.width <= 0 || image.height <= 0 ||
      image.indices.size() !=
          static_cast<size_t>(image.width) * static_cast<size_t>(image.height)) {
    throw std::invalid_argument("not a 4-bit palette image");
  }

  Bytes header;
  PutBigEndian32(header, static_cast<uint32_t>(image.width));
  PutBigEndian32(header, static_cast<uint32_t>(image.height));
  header.insert(header.end(),
                {4, 3, 0, 0, 0});  // depth 4, palette, deflate, filter 0, no interlace

  Bytes colours;
  for (const uint32_t rgb : palette) {
    colours.insert(colours.end(),
                   {static_cast<uint8_t>(rgb >> 16U), static_cast<uint8_t>((rgb >> 8U) & 0xFFU),
                    static_cast<uint8_t>(rgb & 0xFFU)});
  }

  // Each scanline: filter type 0, then two pixels per byte, the left one in the high nibble.
  Bytes raw;
  const auto width = static_cast<size_t>(image.width);
  for (size_t row = 0; row < static_cast<size_t>(image.height); ++row) {
    raw.push_back(0);
    for (size_t x = 0; x < width; x += 2) {
      const uint8_t left = image.indices.at(row * width + x);
      // An odd width leaves the last low nibble without a pixel; 0 fills it and passes the range
      // check, as the palette has at least one entry. A row 5 pixels wide takes 1 + 3 bytes.
      const uint8_t right = x + 1 < width ? image.indices.at(row * width + x + 1) : 0;
      if (left >= palette.size() || right >= palette.size()) {
        throw std::invalid_argument("pixel outside the palette");
      }
      // Indices 3 and 10 pack into 0x3A.
      raw.push_back(static_cast<uint8_t>((left << 4U) | right));
    }
  }

  Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  // The order matters to readers: IHDR comes first, the palette before the pixels that use it, and
  // IEND last.
  PutChunk(png, "IHDR", header);
  PutChunk(png, "PLTE", colours);
  PutChunk(png, "IDAT", Compressed(raw));
  PutChunk(png, "IEND", {});
  return png;
}

}  // namespace icongen
