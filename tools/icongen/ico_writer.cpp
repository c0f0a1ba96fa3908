// ICONDIR, then one ICONDIRENTRY per picture, then the PNG bytes, all little-endian.
#include "ico_writer.h"

#include <stdexcept>

namespace icongen {
namespace {

void Put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v & 0xFFU));
  out.push_back(static_cast<uint8_t>((v >> 8U) & 0xFFU));
}

void Put32(std::vector<uint8_t>& out, uint32_t v) {
  Put16(out, v & 0xFFFFU);
  Put16(out, v >> 16U);
}

constexpr uint32_t kDirectoryBytes = 6;
constexpr uint32_t kEntryBytes = 16;

}  // namespace

std::vector<uint8_t> EncodeIco(std::span<const IcoPicture> pictures) {
  std::vector<uint8_t> out;
  Put16(out, 0);  // reserved
  Put16(out, 1);  // an icon, not a cursor
  Put16(out, static_cast<uint32_t>(pictures.size()));
  uint32_t offset = kDirectoryBytes + kEntryBytes * static_cast<uint32_t>(pictures.size());
  for (const IcoPicture& p : pictures) {
    if (p.size < 1 || p.size > 256) {
      throw std::invalid_argument("an icon picture is 1 to 256 px square");
    }
    const auto side = static_cast<uint8_t>(p.size == 256 ? 0 : p.size);  // 0 stands for 256
    out.push_back(side);
    out.push_back(side);
    out.push_back(0);  // no palette count: the PNG carries its own
    out.push_back(0);  // reserved
    Put16(out, 1);     // colour planes
    Put16(out, 32);    // bits per pixel, as Windows picks among entries
    Put32(out, static_cast<uint32_t>(p.png.size()));
    Put32(out, offset);
    offset += static_cast<uint32_t>(p.png.size());
  }
  for (const IcoPicture& p : pictures) {
    out.insert(out.end(), p.png.begin(), p.png.end());
  }
  return out;
}

}  // namespace icongen
