// The desktops' animation switches: two small INI readers, dconf's key, and the order the files
// are asked in.
#include "platform/common/desktop_motion.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <iterator>
#include <string>

#include "platform/common/dconf_database.h"

namespace sorvane {
namespace {

constexpr std::string_view kBlanks = " \t\r";
// The INI files are a few kilobytes; reading stops well past that.
constexpr size_t kIniReadLimit = 65536;
// A dconf user database holds every setting of every program that keeps them there: tens of
// kilobytes, a few hundred after years. One cut short by the limit finds nothing.
constexpr size_t kDconfReadLimit = 4U << 20U;

std::string_view Trimmed(std::string_view text) {
  const size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) {
    return {};
  }
  return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

// The last value of key in section (later lines override earlier ones, as both readers do).
std::optional<std::string_view> IniValue(std::string_view text, std::string_view section,
                                         std::string_view key) {
  std::optional<std::string_view> value;
  std::string_view current;
  while (!text.empty()) {
    const size_t lineFeed = text.find('\n');
    const std::string_view line = Trimmed(text.substr(0, lineFeed));
    text.remove_prefix(lineFeed == std::string_view::npos ? text.size() : lineFeed + 1);
    if (line.empty() || line.front() == '#' || line.front() == ';') {
      continue;
    }
    if (line.front() == '[' && line.back() == ']') {
      current = Trimmed(line.substr(1, line.size() - 2));
      continue;
    }
    const size_t equals = line.find('=');
    // KDE marks keys with flags such as AnimationDurationFactor[$i]; the key is before them.
    if (equals == std::string_view::npos || current != section) {
      continue;
    }
    std::string_view name = Trimmed(line.substr(0, equals));
    name = name.substr(0, name.find('['));
    if (name == key) {
      value = Trimmed(line.substr(equals + 1));
    }
  }
  return value;
}

// Whether $XDG_CURRENT_DESKTOP, a colon-separated list, names desktop or a variant of it
// ("GNOME-Flashback").
bool OnDesktop(std::string_view currentDesktop, std::string_view desktop) {
  while (!currentDesktop.empty()) {
    const size_t colon = currentDesktop.find(':');
    const std::string_view name = currentDesktop.substr(0, colon);
    if (name == desktop || (name.starts_with(desktop) && name[desktop.size()] == '-')) {
      return true;
    }
    currentDesktop.remove_prefix(colon == std::string_view::npos ? currentDesktop.size()
                                                                 : colon + 1);
  }
  return false;
}

// Through C's streams: an ifstream would bring up the C++ locale and its facets, a quarter of a
// megabyte of the library's pages, for files that are most often not there. Only the Linux
// program reads them, so the path's narrow form is its own. The buffer is the file's size when
// the file tells it, else filled by blocks, never past the limit.
std::optional<std::string> ReadSmallFile(const std::filesystem::path& path,
                                         size_t limit = kIniReadLimit) {
  // A FIFO or a device in a file's place would block the open, and the start with it.
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) {
    return std::nullopt;
  }
  std::FILE* in = std::fopen(path.string().c_str(), "rb");
  if (in == nullptr) {
    return std::nullopt;
  }
  std::string text;
  if (std::fseek(in, 0, SEEK_END) == 0) {
    const long size = std::ftell(in);
    std::rewind(in);
    if (size > 0) {
      text.resize(std::min(static_cast<size_t>(size), limit));
      text.resize(std::fread(text.data(), 1, text.size(), in));
    }
  }
  std::array<char, 4096> block{};
  while (text.size() < limit) {
    const size_t got = std::fread(block.data(), 1, std::min(block.size(), limit - text.size()), in);
    if (got == 0) {
      break;
    }
    text.append(block.data(), got);  // a file that grew, or one that tells no size
  }
  std::fclose(in);
  return text;
}

}  // namespace

std::optional<bool> KdeAsksLessMotion(std::string_view kdeglobals) {
  const std::optional<std::string_view> factor =
      IniValue(kdeglobals, "KDE", "AnimationDurationFactor");
  if (!factor || factor->empty()) {
    return std::nullopt;
  }
  // A factor of 0 ("0", "0.0") turns animations off; any other number slows or speeds them.
  const bool zero = factor->find_first_not_of("0.") == std::string_view::npos;
  const bool number = factor->find_first_not_of("0123456789.") == std::string_view::npos;
  if (!number) {
    return std::nullopt;
  }
  return zero;
}

std::optional<bool> GtkAsksLessMotion(std::string_view settingsIni) {
  const std::optional<std::string_view> enabled =
      IniValue(settingsIni, "Settings", "gtk-enable-animations");
  if (!enabled) {
    return std::nullopt;
  }
  for (const std::string_view off : {"false", "0", "FALSE", "False"}) {
    if (*enabled == off) {
      return true;
    }
  }
  for (const std::string_view on : {"true", "1", "TRUE", "True"}) {
    if (*enabled == on) {
      return false;
    }
  }
  return std::nullopt;
}

std::optional<bool> GnomeAsksLessMotion(std::string_view dconfUser) {
  const std::optional<bool> enabled =
      DconfBoolean(dconfUser, "/org/gnome/desktop/interface/enable-animations");
  if (!enabled) {
    return std::nullopt;
  }
  return !*enabled;
}

bool DesktopAsksLessMotion(const std::filesystem::path& configHome,
                           std::string_view currentDesktop) {
  if (configHome.empty()) {
    return false;
  }
  if (currentDesktop.find("KDE") != std::string_view::npos) {
    if (const std::optional<std::string> text = ReadSmallFile(configHome / "kdeglobals")) {
      if (const std::optional<bool> less = KdeAsksLessMotion(*text)) {
        return *less;
      }
    }
  }
  if (OnDesktop(currentDesktop, "GNOME")) {
    if (const std::optional<std::string> bytes =
            ReadSmallFile(configHome / "dconf" / "user", kDconfReadLimit)) {
      if (const std::optional<bool> less = GnomeAsksLessMotion(*bytes)) {
        return *less;
      }
    }
  }
  for (const char* gtk : {"gtk-4.0", "gtk-3.0"}) {
    if (const std::optional<std::string> text = ReadSmallFile(configHome / gtk / "settings.ini")) {
      if (const std::optional<bool> less = GtkAsksLessMotion(*text)) {
        return *less;
      }
    }
  }
  return false;
}

}  // namespace sorvane
