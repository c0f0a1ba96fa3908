// Conversions through MultiByteToWideChar and WideCharToMultiByte in the UTF-8 code page.
#include "platform/win32/wide_text.h"

#include <windows.h>

#include <algorithm>

namespace sorvane {

std::wstring Widen(const std::string& utf8) {
  // MultiByteToWideChar fails on a length of zero, so empty text returns before it.
  if (utf8.empty()) {
    return {};
  }
  // With no output buffer the call only returns the UTF-16 units needed; the explicit length
  // leaves out a terminator, so the two bytes of "é" give 1.
  const int n =
      MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring wide(static_cast<size_t>(std::max(n, 0)), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), n);
  return wide;
}

std::string Narrow(const std::wstring& wide) {
  if (wide.empty()) {
    return {};
  }
  // The last two arguments must be null for CP_UTF8, or the call fails.
  const int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr,
                                    0, nullptr, nullptr);
  // A failed count is 0, which gives an empty string.
  std::string utf8(static_cast<size_t>(std::max(n, 0)), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(), n,
                      nullptr, nullptr);
  return utf8;
}

}  // namespace sorvane
