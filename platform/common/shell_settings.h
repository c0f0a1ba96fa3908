// The player's settings every platform layer keeps between runs, and the settings.ini text they
// are kept in: read within a size limit through the platform's store, checked line by line,
// changed line by line.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/common/key_bindings.h"
#include "toolkit/language.h"
#include "toolkit/score_store.h"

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
  // none: the player made no choice, and the system's wish for less motion decides
  std::optional<bool> reducedFlashing;
  // the best run's figure drawn faintly over a run, where it was at the same point of its run
  bool ghost = false;
  KeyBindings keys;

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

// A file's text with only the settings that differ between before (what text holds) and after
// rewritten: the value on each line that gives one (its spaces and comment kept), else a line
// added at the end of its section, else its section added at the end. Comments, unknown keys
// and sections, their order and the line endings are kept; ParseSettings reads it as after.
std::string EditedSettings(std::string_view text, const ShellSettings& before,
                           const ShellSettings& after);

// The settings from what the store found at the file's place (path names it in the error line).
// A file larger than the limit, a folder or a pipe in its place, or one that cannot be read, is
// refused like a bad one.
SettingsReading ReadSettings(const StoredFile& found, const std::string& path);

// The settings file's settings and the player's changes to them, through the platform's store:
// only what is changed in play is written, so a command line's values, meant for one run, are
// never kept.
// One change to the settings the player made in play (the volume, the mute), to be kept.
using SettingsChange = std::function<void(ShellSettings&)>;

class SettingsKeeper {
 public:
  // Reads file through store; with no file (no home folder), nothing is read or kept.
  SettingsKeeper(ScoreStore& store, std::optional<std::filesystem::path> file);

  const ShellSettings& Stored() const { return stored_; }
  // The one line for stderr when the file was refused; empty when it was taken or missing.
  const std::string& Error() const { return error_; }
  // No settings file was there: the game has never been started here (or never kept anything).
  bool FirstStart() const { return firstStart_; }

  // Applies change to the settings as stored now (read again under the store's lock, so what
  // another copy of the game kept meanwhile stays) and rewrites only the lines of what it
  // changed, making the folder if need be. A file the game cannot read is never overwritten: the
  // player may still mend it. Returns a line for stderr the first time a change cannot be kept,
  // else empty.
  std::string Keep(const SettingsChange& change);

 private:
  ScoreStore& store_;
  std::optional<std::filesystem::path> file_;
  ShellSettings stored_;
  std::string error_;
  bool firstStart_ = false;
  bool failureReported_ = false;
};

// Whether the explosion fades instead of flashing: the player's choice where there is one, else
// whether the system asks for less motion.
bool ReducedFlashingInForce(const ShellSettings& settings, bool systemAsksLessMotion);

// The volume after one step down or up, kept within 0..kMaxVolume.
int VolumeStepped(int volume, int steps);

// The mixer's gain for a volume, 0..1: squared, so that equal steps sound like equal steps.
double VolumeGain(int volume, bool muted);

}  // namespace sorvane
