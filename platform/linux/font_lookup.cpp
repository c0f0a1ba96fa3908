// Fontconfig queries: an exact family first, because a plain match always answers something.
#include "platform/linux/font_lookup.h"

#include <clocale>
#include <memory>

namespace sorvane {
namespace {

constexpr const char* kPreferredFamily = "IPAPGothic";

struct PatternDeleter {
  void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
using PatternPtr = std::unique_ptr<FcPattern, PatternDeleter>;

struct FontSetDeleter {
  void operator()(FcFontSet* s) const { FcFontSetDestroy(s); }
};
using FontSetPtr = std::unique_ptr<FcFontSet, FontSetDeleter>;

const FcChar8* Text(const char* s) { return reinterpret_cast<const FcChar8*>(s); }

// A font can carry several family names, so the loop goes through them until fontconfig has no
// value at that index. The strings belong to the pattern and must not be freed here.
bool HasFamily(FcPattern* font, const char* family) {
  FcChar8* value = nullptr;
  for (int i = 0; FcPatternGetString(font, FC_FAMILY, i, &value) == FcResultMatch; ++i) {
    if (FcStrCmpIgnoreCase(value, Text(family)) == 0) {
      return true;
    }
  }
  return false;
}

bool CoversJapanese(FcPattern* font) {
  FcLangSet* langs = nullptr;
  // Only an exact "ja" counts; fontconfig's answers for a partly matching language are refused. A
  // font without a language set fails the first test.
  return FcPatternGetLangSet(font, FC_LANG, 0, &langs) == FcResultMatch &&
         FcLangSetHasLang(langs, Text("ja")) == FcLangEqual;
}

bool IsOutline(FcPattern* font) {
  FcBool outline = FcFalse;
  return FcPatternGetBool(font, FC_OUTLINE, 0, &outline) == FcResultMatch && outline == FcTrue;
}

// A font without a file is no choice, while a missing index or family keeps its default. The
// strings are copied, so the choice outlives the pattern it came from.
std::optional<FontChoice> ChoiceOf(FcPattern* font) {
  FcChar8* file = nullptr;
  if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch || file == nullptr) {
    return std::nullopt;
  }
  FontChoice choice;
  choice.file = reinterpret_cast<const char*>(file);
  int index = 0;
  if (FcPatternGetInteger(font, FC_INDEX, 0, &index) == FcResultMatch) {
    choice.faceIndex = index;
  }
  FcChar8* family = nullptr;
  if (FcPatternGetString(font, FC_FAMILY, 0, &family) == FcResultMatch && family != nullptr) {
    choice.family = reinterpret_cast<const char*>(family);
  }
  return choice;
}

PatternPtr PreparedPattern(FcConfig* config, const char* family) {
  PatternPtr pattern(FcPatternCreate());
  FcPatternAddString(pattern.get(), FC_FAMILY, Text(family));
  FcPatternAddString(pattern.get(), FC_LANG, Text("ja"));
  // Fontconfig needs both substitutions, the configuration's and then the defaults, before a
  // pattern is matched or sorted.
  FcConfigSubstitute(config, pattern.get(), FcMatchPattern);
  FcDefaultSubstitute(pattern.get());
  return pattern;
}

std::optional<FontChoice> FindPreferred(FcConfig* config) {
  const PatternPtr pattern = PreparedPattern(config, kPreferredFamily);
  FcResult result = FcResultNoMatch;
  const PatternPtr match(FcFontMatch(config, pattern.get(), &result));
  // The match is merely the closest font, so its names are checked: without this, some unrelated
  // font would pass as the preferred one.
  if (!match || !HasFamily(match.get(), kPreferredFamily)) {
    return std::nullopt;
  }
  return ChoiceOf(match.get());
}

// Sorted by closeness to a Japanese sans-serif; the first outline font that covers Japanese.
std::optional<FontChoice> FindAnyJapanese(FcConfig* config) {
  const PatternPtr pattern = PreparedPattern(config, "sans-serif");
  FcResult result = FcResultNoMatch;
  // FcFalse turns trimming off, so fonts that add no new characters to those ahead of them stay in
  // the list and can still be chosen.
  const FontSetPtr fonts(FcFontSort(config, pattern.get(), FcFalse, nullptr, &result));
  if (!fonts) {
    return std::nullopt;
  }
  for (int i = 0; i < fonts->nfont; ++i) {
    // Borrowed from the set, which frees it on return; ChoiceOf has copied what is needed by then.
    FcPattern* font = fonts->fonts[i];
    if (CoversJapanese(font) && IsOutline(font)) {
      return ChoiceOf(font);
    }
  }
  return std::nullopt;
}

}  // namespace

FontLookup FindJapaneseFont(FcConfig* config) {
  FontLookup lookup;
  // Only the default configuration needs initialising here; a caller's own is used as it is.
  if (config == nullptr && FcInit() != FcTrue) {
    lookup.error = "sorvane: fontconfig could not be initialised; text stays blank";
    return lookup;
  }
  lookup.font = FindPreferred(config);
  if (!lookup.font) {
    lookup.font = FindAnyJapanese(config);
  }
  if (!lookup.font) {
    lookup.error =
        "sorvane: no Japanese font found; install the Debian package fonts-ipafont-gothic "
        "(text stays blank until then)";
  }
  return lookup;
}

void ReleaseFontLookup() { FcFini(); }

FontLookup FindJapaneseFontOnce() {
  // Fontconfig reads the numbers in its files through the locale, which another thread may set
  // for a moment meanwhile (SDL's video start does): this thread keeps the C locale throughout.
  const locale_t c = newlocale(LC_ALL_MASK, "C", nullptr);
  // uselocale changes this thread alone and returns what it had before. If no C locale could be
  // made, the lookup goes ahead in the current one.
  const locale_t before = c != nullptr ? uselocale(c) : nullptr;
  FontLookup found = FindJapaneseFont(nullptr);
  // The result holds only copies, so it stays valid after fontconfig has dropped its data.
  ReleaseFontLookup();
  if (c != nullptr) {
    // The old locale goes back first, because a locale still in use by a thread must not be freed.
    uselocale(before);
    freelocale(c);
  }
  return found;
}

}  // namespace sorvane
