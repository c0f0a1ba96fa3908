// The player's settings every platform layer keeps between runs, and the settings.ini text they
// are kept in: read within a size limit, checked line by line, written whole.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "toolkit/language.h"

namespace sorvane {

constexpr int kMinScale = 1;
constexpr int kMaxScale = 16;
constexpr int kMaxVolume = 100;  // percent
constexpr int kVolumeStep = 10;
// A settings file is a few hundred bytes; anything past this is not one.
constexpr size_t kSettingsReadLimit = 16384;

struct ShellSettings {
  bool fullscreen = false;
  std::optional<int> scale;  // none: the largest that fits the screen
  int volume = kMaxVolume;   // 0..kMaxVolume
  bool muted = false;
  Language language = Language::kJapanese;
  bool reducedFlashing = false;

  bool operator==(const ShellSettings&) const = default;
};

// The outcome of reading settings.ini: the settings it holds, or the defaults and the one line
// that says why the file was not taken.
struct SettingsReading {
  ShellSettings settings;
  std::string error;  // empty when the file was taken (or there was none)
};

// Parses the text of a settings file. Sections and keys are matched without regard to case;
// blank lines and lines starting with ';' or '#' are comments; unknown keys and sections are
// skipped, so a newer program's file still reads. A line that is neither a section, a comment
// nor key = value, or a value out of range, rejects the whole file: error then names the line.
SettingsReading ParseSettings(std::string_view text);

// The file's text for settings, with a comment on each key; ParseSettings reads it back equal.
std::string FormatSettings(const ShellSettings& settings);

// What the platform found at the settings file's place.
struct SettingsBytes {
  enum class Kind {
    kMissing,   // no file: the defaults, silently
    kRead,      // bytes holds the whole file
    kTooLarge,  // more than kSettingsReadLimit bytes
    kUnreadable,
  };
  Kind kind = Kind::kMissing;
  std::string bytes;
};

// The settings from what was found at path (named in the error line).
SettingsReading ReadSettings(const SettingsBytes& found, const std::string& path);

// The volume after one step down or up, kept within 0..kMaxVolume.
int VolumeStepped(int volume, int steps);

// The mixer's gain for a volume, 0..1: squared, so that equal steps sound like equal steps.
double VolumeGain(int volume, bool muted);

}  // namespace sorvane
