// Finding the labels' Japanese gothic font through fontconfig.
#pragma once

#include <fontconfig/fontconfig.h>

#include <filesystem>
#include <optional>
#include <string>

namespace sorvane {

struct FontChoice {
  std::filesystem::path file;
  int faceIndex = 0;  // the face inside a collection (.ttc); 0 for a plain font file
  std::string family;
};

struct FontLookup {
  std::optional<FontChoice> font;
  std::string error;  // one line for stderr when no font was found
};

// The proportional IPA P Gothic if installed, else the best sans-serif outline font that covers
// Japanese. config is the fontconfig configuration to search; null means the default one.
FontLookup FindJapaneseFont(FcConfig* config);

// Lets fontconfig go of its default configuration, once nothing looks for fonts any more.
void ReleaseFontLookup();

// FindJapaneseFont in the default configuration, then ReleaseFontLookup: the program's one
// lookup, made on a thread of its own while other threads may set the locale.
FontLookup FindJapaneseFontOnce();

}  // namespace sorvane
