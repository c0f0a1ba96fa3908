// Writes the icon PNGs (16 to 256 px) from the grids the window uses, the Windows icon file
// holding all of them, and the web app's larger icons (192 and 512 px), into the given folder.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <vector>

#include "ico_writer.h"
#include "platform/common/window_icon.h"
#include "png_writer.h"

namespace {

icongen::IndexedImage FromPicture(const sorvane::IconPicture& picture) {
  icongen::IndexedImage image{picture.size, picture.size, {}};
  for (const std::string_view row : picture.rows) {
    for (const char letter : row) {
      image.indices.push_back(static_cast<uint8_t>(sorvane::IconPaletteIndex(letter)));
    }
  }
  return image;
}

void WriteBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  if (!out.flush()) {
    throw std::runtime_error("cannot write " + path.string());
  }
}

}  // namespace

int main(int argc, char** argv) {
  const std::span args(argv, static_cast<size_t>(argc));
  if (args.size() != 2) {
    std::fputs("usage: icongen OUTPUT_FOLDER\n", stderr);
    return 2;
  }
  try {
    const std::filesystem::path folder = args[1];
    std::filesystem::create_directories(folder);
    const auto small = FromPicture(sorvane::SmallIconPicture());
    const auto large = FromPicture(sorvane::LargeIconPicture());
    // 48 is no whole multiple of 32, so it is the small picture tripled.
    std::vector<icongen::IcoPicture> pictures;
    for (const auto& image : {small, large, icongen::Upscale(small, 3), icongen::Upscale(large, 2),
                              icongen::Upscale(large, 4), icongen::Upscale(large, 8)}) {
      std::vector<uint8_t> png =
          icongen::EncodePalettePng(image, std::span(sorvane::IconPalette()));
      WriteBytes(folder / ("sorvane-" + std::to_string(image.width) + ".png"), png);
      pictures.push_back({image.width, std::move(png)});
    }
    WriteBytes(folder / "sorvane.ico", icongen::EncodeIco(pictures));
    // The web app's icons: larger than a Windows icon holds, so PNGs only.
    for (const auto& image : {icongen::Upscale(large, 6), icongen::Upscale(large, 16)}) {
      WriteBytes(folder / ("sorvane-" + std::to_string(image.width) + ".png"),
                 icongen::EncodePalettePng(image, std::span(sorvane::IconPalette())));
    }
  } catch (const std::exception& error) {
    std::fprintf(stderr, "icongen: %s\n", error.what());
    return 1;
  }
  return 0;
}
