// GDI text into coverage rows: white on black with greyscale anti-aliasing, so one channel of
// the bitmap is the ink's coverage; a small least-recently-used cache of lines.
#include "platform/win32/gdi_text_renderer.h"

#include <algorithm>

#include "platform/win32/wide_text.h"

namespace sorvane {
namespace {

// The face the labels were designed in; GDI maps it to an installed Japanese face (Wine to a
// system one, e.g. IPA Gothic) because the character set asks for Japanese glyphs.
constexpr const wchar_t* kLabelFace = L"MS Gothic";

int CALLBACK CountFace(const LOGFONTW* /*font*/, const TEXTMETRICW* /*metric*/, DWORD /*type*/,
                       LPARAM found) {
  *reinterpret_cast<bool*>(found) = true;  // NOLINT(performance-no-int-to-ptr): GDI's LPARAM
  return 0;                                // one is enough
}

}  // namespace

bool JapaneseFontInstalled() {
  HDC dc = CreateCompatibleDC(nullptr);
  if (dc == nullptr) {
    return false;
  }
  LOGFONTW wanted{};
  wanted.lfCharSet = SHIFTJIS_CHARSET;
  bool found = false;
  EnumFontFamiliesExW(dc, &wanted, CountFace, reinterpret_cast<LPARAM>(&found), 0);
  DeleteDC(dc);
  return found;
}

GdiTextRenderer::GdiTextRenderer(int pixelSize, size_t cacheLines)
    : lineHeight_(pixelSize), lines_(cacheLines) {
  HDC dc = bitmap_.Dc();
  if (dc == nullptr) {
    return;
  }
  // A negative height asks for the em size in pixels, as the labels' 12 px are meant.
  font_ = CreateFontW(-pixelSize, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, SHIFTJIS_CHARSET,
                      OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY,
                      FIXED_PITCH | FF_MODERN, kLabelFace);
  if (font_ == nullptr) {
    return;
  }
  oldFont_ = SelectObject(dc, font_);
  TEXTMETRICW metric{};
  if (GetTextMetricsW(dc, &metric) != 0) {
    lineHeight_ = std::max(1, static_cast<int>(metric.tmHeight + metric.tmExternalLeading));
  }
  SetTextColor(dc, RGB(255, 255, 255));
  SetBkColor(dc, RGB(0, 0, 0));
  SetBkMode(dc, OPAQUE);
}

GdiTextRenderer::~GdiTextRenderer() {
  if (oldFont_ != nullptr) {
    SelectObject(bitmap_.Dc(), oldFont_);
  }
  if (font_ != nullptr) {
    DeleteObject(font_);
  }
}

const TextLine& GdiTextRenderer::RenderLine(const std::string& utf8) {
  if (font_ == nullptr || utf8.empty()) {
    return blank_;
  }
  return lines_.Get(utf8, [this](const std::string& text) { return Rasterise(text); });
}

bool GdiTextRenderer::EnsureBitmap(int width, int height) {
  if (bitmap_.Bits() != nullptr && width <= bitmap_.Width() && height <= bitmap_.Height()) {
    return true;
  }
  return bitmap_.Make(std::max(width, bitmap_.Width()), std::max(height, bitmap_.Height()));
}

TextLine GdiTextRenderer::Rasterise(const std::string& utf8) {
  TextLine line;
  const std::wstring text = Widen(utf8);
  SIZE extent{};
  if (text.empty() ||
      GetTextExtentPoint32W(bitmap_.Dc(), text.data(), static_cast<int>(text.size()), &extent) ==
          0 ||
      extent.cx <= 0 || extent.cy <= 0) {
    return line;
  }
  const int width = static_cast<int>(extent.cx);
  const int height = static_cast<int>(extent.cy);
  if (!EnsureBitmap(width, height)) {
    return line;
  }
  RECT box{0, 0, width, height};
  if (ExtTextOutW(bitmap_.Dc(), 0, 0, ETO_OPAQUE, &box, text.data(), static_cast<UINT>(text.size()),
                  nullptr) == 0) {
    return line;
  }
  GdiFlush();  // the bitmap's bits are read directly
  line.width = width;
  line.height = height;
  line.coverage.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
  for (int y = 0; y < height; ++y) {
    const uint32_t* row = bitmap_.Bits() + static_cast<ptrdiff_t>(y) * bitmap_.Width();
    for (int x = 0; x < width; ++x) {
      // White ink on black: green carries the coverage (greyscale, so all channels agree).
      line.coverage[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] =
          static_cast<uint8_t>((row[x] >> 8U) & 0xFFU);
    }
  }
  return line;
}

GdiTextRenderer& ScaledGdiText::AtScale(int scale) {
  scale = std::max(1, scale);
  if (!text_ || scale != scale_) {
    text_.reset();  // one font at a time
    text_ = std::make_unique<GdiTextRenderer>(GdiTextRenderer::kPixelSize * scale);
    scale_ = scale;
  }
  return *text_;
}

}  // namespace sorvane
