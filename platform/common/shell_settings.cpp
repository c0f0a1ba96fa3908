// settings.ini: a small INI dialect of our own (sections, key = value, comments), parsed without
// allocation-heavy machinery so that any bytes at all give a result or one error line.
#include "platform/common/shell_settings.h"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/common/ascii_case.h"
#include "platform/common/printable.h"

namespace sorvane {
namespace {

constexpr std::string_view kBlanks = " \t";

// The result is a view into the caller's text and lives no longer than that. Text of blanks alone
// must return early: substr with a start of npos would throw.
std::string_view Trimmed(std::string_view text) {
  const size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) {
    return {};
  }
  const size_t last = text.find_last_not_of(kBlanks);
  return text.substr(first, last - first + 1);
}

// Anything but these eight words, an empty value included, gives nullopt, which callers turn into
// an error line.
std::optional<bool> ParseBool(std::string_view value) {
  for (const std::string_view yes : {"true", "yes", "on", "1"}) {
    if (SameWordAnyCase(value, yes)) {
      return true;
    }
  }
  for (const std::string_view no : {"false", "no", "off", "0"}) {
    if (SameWordAnyCase(value, no)) {
      return false;
    }
  }
  return std::nullopt;
}

// The whole value must be one number: for "80x" from_chars stops at the x, so ptr is not end and
// the value is refused. A leading '+' is refused as well, and a number too big for int comes back
// as an error in ec, not as a wrapped value.
std::optional<int> ParseInt(std::string_view value, int low, int high) {
  int number = 0;
  const char* end = value.data() + value.size();
  const auto [ptr, ec] = std::from_chars(value.data(), end, number);
  if (value.empty() || ec != std::errc() || ptr != end || number < low || number > high) {
    return std::nullopt;
  }
  return number;
}

// Applies one key of a known section; false with why set when the value is not one it takes.
// Unknown keys are no error.
bool Apply(std::string_view section, std::string_view key, std::string_view value,
           ShellSettings& settings, std::string& why) {
  // Shared by the plain true-or-false settings; on a bad value the field keeps what it had and why
  // names the setting.
  const auto flag = [&](bool& field, const char* name) {
    const std::optional<bool> parsed = ParseBool(value);
    if (!parsed) {
      why = std::string(name) + " must be true or false";
      return false;
    }
    field = *parsed;
    return true;
  };
  if (SameWordAnyCase(section, "window")) {
    if (SameWordAnyCase(key, "fullscreen")) {
      return flag(settings.fullscreen, "fullscreen");
    }
    if (SameWordAnyCase(key, "scale")) {
      if (SameWordAnyCase(value, "auto")) {
        // An empty scale stands for auto. The reset is needed because an earlier line of the file
        // may have set a number.
        settings.scale.reset();
        return true;
      }
      // A bad value empties scale here, which does no harm to a result: ParseSettings drops all
      // settings once an error is returned.
      settings.scale = ParseInt(value, kMinScale, kMaxScale);
      if (!settings.scale) {
        why = "scale must be auto or a whole number from " + std::to_string(kMinScale) + " to " +
              std::to_string(kMaxScale);
        return false;
      }
    }
    return true;
  }
  if (SameWordAnyCase(section, "sound")) {
    if (SameWordAnyCase(key, "mute")) {
      return flag(settings.muted, "mute");
    }
    if (SameWordAnyCase(key, "volume")) {
      const std::optional<int> volume = ParseInt(value, 0, kMaxVolume);
      if (!volume) {
        why = "volume must be a whole number from 0 to " + std::to_string(kMaxVolume);
        return false;
      }
      settings.volume = *volume;
    }
    return true;
  }
  if (SameWordAnyCase(section, "game")) {
    if (SameWordAnyCase(key, "language")) {
      if (SameWordAnyCase(value, "ja")) {
        settings.language = Language::kJapanese;
      } else if (SameWordAnyCase(value, "en")) {
        settings.language = Language::kEnglish;
      } else {
        why = "language must be ja or en";
        return false;
      }
      return true;
    }
    if (SameWordAnyCase(key, "reduced-flashing")) {
      if (SameWordAnyCase(value, "auto")) {
        settings.reducedFlashing.reset();
        return true;
      }
      settings.reducedFlashing = ParseBool(value);
      if (!settings.reducedFlashing) {
        why = "reduced-flashing must be auto, true or false";
        return false;
      }
      return true;
    }
    if (SameWordAnyCase(key, "ghost")) {
      return flag(settings.ghost, "ghost");
    }
    return true;
  }
  if (SameWordAnyCase(section, "keys")) {
    for (const PlayAction action : kPlayActions) {
      if (SameWordAnyCase(key, ActionSettingName(action))) {
        const std::optional<int> named = KeyNamed(value);
        // The key is tried on fresh bindings, so a clash with keys read so far is not judged here.
        // ParseSettings looks for clashes after the last line, when the order of the lines no
        // longer matters.
        KeyBindings probe;
        if (!named || Bind(probe, action, *named)) {
          why = std::string(ActionSettingName(action)) + " must name a key the game can bind";
          return false;
        }
        settings.keys.keys[static_cast<size_t>(action)] = *named;
      }
    }
  }
  // Also reached for an unknown section and for a key above the first header, whose values go
  // unchecked.
  return true;
}

const char* BoolText(bool value) { return value ? "true" : "false"; }

std::string KeyText(const ShellSettings& s, PlayAction action) {
  return std::string(KeyName(s.keys.KeyFor(action)).value_or("?"));
}

// Each setting's place in the file and the text of its value.
struct Field {
  std::string_view section;
  std::string_view key;
  // Gives the text that Apply can read back. EditedSettings compares these texts before and after
  // a change to find the settings that differ.
  std::string (*value)(const ShellSettings&);
};

// Fields of one section must stay next to each other: EditedSettings starts a new header whenever
// the section differs from the last one it appended, so a split section would get two. A new
// setting needs an entry here as well as its place in Apply and FormatSettings, or a change to it
// would not reach an existing file.
constexpr Field kFields[] = {
    {"window", "fullscreen",
     [](const ShellSettings& s) { return std::string(BoolText(s.fullscreen)); }},
    {"window", "scale",
     [](const ShellSettings& s) {
       return s.scale ? std::to_string(*s.scale) : std::string("auto");
     }},
    {"sound", "volume", [](const ShellSettings& s) { return std::to_string(s.volume); }},
    {"sound", "mute", [](const ShellSettings& s) { return std::string(BoolText(s.muted)); }},
    {"game", "language",
     [](const ShellSettings& s) {
       return std::string(s.language == Language::kEnglish ? "en" : "ja");
     }},
    {"game", "reduced-flashing",
     [](const ShellSettings& s) {
       return std::string(s.reducedFlashing ? BoolText(*s.reducedFlashing) : "auto");
     }},
    {"game", "ghost", [](const ShellSettings& s) { return std::string(BoolText(s.ghost)); }},
    {"keys", "walk-left", [](const ShellSettings& s) { return KeyText(s, PlayAction::kWalkLeft); }},
    {"keys", "walk-right",
     [](const ShellSettings& s) { return KeyText(s, PlayAction::kWalkRight); }},
    {"keys", "jump", [](const ShellSettings& s) { return KeyText(s, PlayAction::kJump); }},
    {"keys", "pause", [](const ShellSettings& s) { return KeyText(s, PlayAction::kPause); }},
};

// One line of a file: its text and the line end it came with ("" for a last line without one).
struct Line {
  std::string text;
  std::string end;
};

// Joining every text and end again gives the input byte for byte, which lets EditedSettings leave
// untouched lines as they were. "a\r\nb" becomes "a" with "\r\n" and "b" with an empty end; a
// final line feed adds no empty line after it.
std::vector<Line> SplitLines(std::string_view text) {
  std::vector<Line> lines;
  while (!text.empty()) {
    const size_t lineFeed = text.find('\n');
    Line line;
    line.text = text.substr(0, lineFeed);
    text.remove_prefix(lineFeed == std::string_view::npos ? text.size() : lineFeed + 1);
    if (lineFeed != std::string_view::npos) {
      line.end = "\n";
      if (line.text.ends_with('\r')) {
        line.text.pop_back();
        line.end = "\r\n";
      }
    }
    lines.push_back(std::move(line));
  }
  return lines;
}

}  // namespace

// Works in two passes: changed values are replaced where their keys stand, then changed settings
// whose keys were not found are added, at the end of their section or in a new section at the end
// of the file. Comments, unknown keys and the order of lines stay. The text should be one
// ParseSettings accepts, as headers are not checked again here.
std::string EditedSettings(std::string_view text, const ShellSettings& before,
                           const ShellSettings& after) {
  std::vector<Line> lines = SplitLines(text);
  // Lines the game adds end as the file's first line does.
  std::string end = "\n";
  for (const Line& line : lines) {
    if (!line.end.empty()) {
      end = line.end;
      break;
    }
  }
  constexpr size_t kNone = std::string_view::npos;
  // Holds the last line of the field's section that is not blank or a comment, so an added key
  // lands right below the section's content and not after the blank line before the next header.
  // When a section appears twice, the later one counts.
  std::vector<size_t> sectionEnd(std::size(kFields), kNone);  // the line to add a key after
  std::vector<bool> written(std::size(kFields), false);
  std::string section;
  for (size_t i = 0; i < lines.size(); ++i) {
    std::string_view content = lines[i].text;
    // The mark would hide a header on the first line. It is skipped in the view only and stays in
    // the file.
    if (i == 0 && content.starts_with("\xEF\xBB\xBF")) {
      content.remove_prefix(3);
    }
    // Turns positions in content into positions in the line's text: 3 on a first line with the
    // mark, 0 otherwise.
    const size_t offset = lines[i].text.size() - content.size();
    content = content.substr(0, content.find_first_of(";#"));
    const std::string_view trimmed = Trimmed(content);
    if (trimmed.empty()) {
      continue;
    }
    if (trimmed.front() == '[') {
      // Cuts off both brackets without looking at the last character: "[sound]" has 7 characters,
      // and the 5 from index 1 are the name.
      section = Trimmed(trimmed.substr(1, trimmed.size() - 2));
    }
    const size_t equals = content.find('=');
    for (size_t f = 0; f < std::size(kFields); ++f) {
      if (!SameWordAnyCase(section, kFields[f].section)) {
        continue;
      }
      // A header line gets here too, so a section without keys still has a line to add after.
      sectionEnd[f] = i;
      if (equals == kNone || !SameWordAnyCase(Trimmed(content.substr(0, equals)), kFields[f].key)) {
        continue;
      }
      const std::string value = kFields[f].value(after);
      // A setting that did not change keeps the player's own spelling: "mute = yes" is not
      // rewritten to "true".
      if (value == kFields[f].value(before)) {
        continue;
      }
      // The value's own characters only: the spaces around it and a comment after it stay.
      const size_t valueStart = content.find_first_not_of(kBlanks, equals + 1);
      // For "volume = 80 ; loud" the content is "volume = 80 " with equals at 7, so the value
      // starts at 9 and ends before 11, and just the two digits are replaced.
      const size_t valueEnd = content.find_last_not_of(kBlanks) + 1;
      const size_t start = valueStart == kNone ? content.size() : valueStart;
      lines[i].text.replace(offset + start, valueStart == kNone ? 0 : valueEnd - start, value);
      written[f] = true;
    }
  }

  // Indexed by line: added[i] goes out right after line i. Inserting into lines directly would
  // shift the indexes kept in sectionEnd.
  std::vector<std::vector<std::string>> added(lines.size());
  std::string appended;
  std::string appendedSection;
  for (size_t f = 0; f < std::size(kFields); ++f) {
    const std::string value = kFields[f].value(after);
    // Settings that did not change are not added, so a short file stays short and goes on taking
    // the defaults for the rest.
    if (written[f] || value == kFields[f].value(before)) {
      continue;
    }
    const std::string line = std::string(kFields[f].key) + " = " + value;
    if (sectionEnd[f] != kNone) {
      added[sectionEnd[f]].push_back(line);
      continue;
    }
    // The header is written once for neighbouring fields of the same section, with an empty line
    // above it.
    if (appendedSection != kFields[f].section) {
      appendedSection = kFields[f].section;
      appended += end;
      appended += "[";
      appended += appendedSection;
      appended += "]";
      appended += end;
    }
    appended += line + end;
  }

  std::string edited;
  for (size_t i = 0; i < lines.size(); ++i) {
    edited += lines[i].text;
    // A last line without a line end gets one only when something follows; otherwise "mute = true"
    // and an added "volume = 70" would run together. With nothing to add, the file keeps its
    // missing end.
    if (lines[i].end.empty() && (!added[i].empty() || !appended.empty())) {
      lines[i].end = end;
    }
    edited += lines[i].end;
    for (const std::string& line : added[i]) {
      edited += line + end;
    }
  }
  if (edited.empty() && !appended.empty()) {
    appended.erase(0, end.size());  // no blank line at the top of a file
  }
  return edited + appended;
}

// All or nothing: the first bad line ends the reading and the defaults come back with its message,
// never a mix of defaults and values read so far. When a key appears twice, the later line wins.
SettingsReading ParseSettings(std::string_view text) {
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  if (text.starts_with(kByteOrderMark)) {
    text.remove_prefix(kByteOrderMark.size());
  }
  ShellSettings settings;
  std::string section;
  int lineNumber = 0;
  while (!text.empty()) {
    // Blank and comment lines count too, so the number in the message matches the line in a text
    // editor.
    ++lineNumber;
    const size_t lineFeed = text.find('\n');
    std::string_view line = text.substr(0, lineFeed);
    text.remove_prefix(lineFeed == std::string_view::npos ? text.size() : lineFeed + 1);
    if (line.ends_with('\r')) {
      line.remove_suffix(1);
    }
    // A value of ours never holds ';' or '#', so either starts a comment anywhere on a line.
    line = Trimmed(line.substr(0, line.find_first_of(";#")));
    if (line.empty()) {
      continue;
    }
    std::string why;
    if (line.front() == '[') {
      // "[]" fails on its size; "[ ]" passes that test but its trimmed name is empty, so it drops
      // to the same error.
      if (line.back() == ']' && line.size() > 2) {
        section = Trimmed(line.substr(1, line.size() - 2));
        if (!section.empty()) {
          continue;
        }
      }
      why = "a section header is [name]";
    } else if (const size_t equals = line.find('='); equals == std::string_view::npos) {
      why = "expected key = value";
    } else {
      // The line splits at its first '='; any further one belongs to the value.
      const std::string_view key = Trimmed(line.substr(0, equals));
      const std::string_view value = Trimmed(line.substr(equals + 1));
      if (key.empty()) {
        why = "expected key = value";
      } else if (Apply(section, key, value, settings, why)) {
        continue;
      }
    }
    return {ShellSettings{}, "line " + std::to_string(lineNumber) + ": " + why};
  }
  // ActionFor gives back one action for a key, so when two actions share a key, at least one of
  // them does not get itself back. This also catches a file that binds one action to the key
  // another still has by default.
  for (const PlayAction action : kPlayActions) {
    if (settings.keys.ActionFor(settings.keys.KeyFor(action)) != action) {
      return {ShellSettings{}, "[keys]: one key is bound to two actions"};
    }
  }
  return {settings, ""};
}

// Writes a complete file with its notes, for when there is none yet; a file that exists is changed
// through EditedSettings, which keeps the player's text. Each note must start with ';', and the
// values must be in the form Apply takes, or the game would refuse its own file at the next start.
std::string FormatSettings(const ShellSettings& settings) {
  std::string text;
  text += "; Sorvane's settings, kept by the game. The command line overrides them for one run.\n";
  text += "\n[window]\n";
  text += "; true: the whole screen; false: a window\n";
  text += std::string("fullscreen = ") + BoolText(settings.fullscreen) + "\n";
  text += "; pixels per game pixel, " + std::to_string(kMinScale) + " to " +
          std::to_string(kMaxScale) + ", or auto: the largest that fits the screen\n";
  text += "scale = " + (settings.scale ? std::to_string(*settings.scale) : "auto") + "\n";
  text += "\n[sound]\n";
  text += "; 0 to " + std::to_string(kMaxVolume) + " percent\n";
  text += "volume = " + std::to_string(settings.volume) + "\n";
  text += std::string("mute = ") + BoolText(settings.muted) + "\n";
  text += "\n[game]\n";
  text += "; ja or en\n";
  text +=
      std::string("language = ") + (settings.language == Language::kEnglish ? "en" : "ja") + "\n";
  text += "; true: the explosion fades slowly instead of flashing; auto: as the system asks\n";
  text += std::string("reduced-flashing = ") +
          (settings.reducedFlashing ? BoolText(*settings.reducedFlashing) : "auto") + "\n";
  text += "; true: the best run's figure runs faintly beside the player's\n";
  text += std::string("ghost = ") + BoolText(settings.ghost) + "\n";
  text += "\n[keys]\n";
  text +=
      "; a letter, a digit, left, right, up, down, space, shift, ctrl, tab, backspace, insert,\n";
  text += "; delete, home, end, pageup, pagedown, comma or period; one key per action\n";
  // Action names and key names come from the same functions Apply checks against, so the two
  // cannot drift apart.
  for (const PlayAction action : kPlayActions) {
    text += std::string(ActionSettingName(action)) + " = " + KeyText(settings, action) + "\n";
  }
  return text;
}

SettingsReading ReadSettings(const StoredFile& found, const std::string& path) {
  const std::string prefix = "sorvane: settings file " + Printable(path) + " ignored (";
  const std::string suffix = "); using the defaults";
  switch (found.kind) {
    case StoredFile::Kind::kMissing:
      // A missing file is the normal state before the first save, so it gives the defaults without
      // a message.
      return {};
    case StoredFile::Kind::kOther:
      return {ShellSettings{},
              prefix + "not a regular file, or its folder cannot be read" + suffix};
    case StoredFile::Kind::kRegular:
      break;
  }
  if (!found.readable) {
    return {ShellSettings{}, prefix + "cannot be read" + suffix};
  }
  // A file cut off at the limit must not be parsed: "volume = 100" cut after "10" would read as a
  // valid but wrong value.
  if (!found.whole) {
    return {ShellSettings{},
            prefix + "larger than " + std::to_string(kSettingsReadLimit) + " bytes" + suffix};
  }
  SettingsReading reading = ParseSettings(found.bytes);
  // ParseSettings knows nothing of the path; its line message is wrapped here into the full one,
  // inside the brackets that prefix opens and suffix closes.
  if (!reading.error.empty()) {
    reading.error = prefix + reading.error + suffix;
  }
  return reading;
}

// Without a file the keeper starts from the defaults, and Keep then changes settings in memory
// only.
SettingsKeeper::SettingsKeeper(ScoreStore& store, std::optional<std::filesystem::path> file)
    : store_(store), file_(std::move(file)) {
  if (!file_) {
    return;
  }
  const StoredFile found = store_.Read(*file_, kSettingsReadLimit);
  // Only a missing file counts as a first start; one that exists but cannot be read or parsed
  // gives an error instead.
  firstStart_ = found.kind == StoredFile::Kind::kMissing;
  SettingsReading reading = ReadSettings(found, file_->string());
  stored_ = reading.settings;
  error_ = std::move(reading.error);
}

// The change is run on stored_ and again on the settings just read from the file, so it should set
// fields to fixed values, as the shell keys' changes do. A change that stepped or toggled would
// depend on what the file happens to hold. Returns a message to show, or an empty string.
std::string SettingsKeeper::Keep(const SettingsChange& change) {
  // Done before anything can fail, so the change holds in memory even when there is no file or the
  // file cannot be written.
  change(stored_);
  if (!file_) {
    return "";
  }
  std::error_code ec;
  // ec is not looked at: the result of Replace decides whether a failure is reported.
  std::filesystem::create_directories(file_->parent_path(), ec);
  bool refused = false;
  const ReplaceResult result =
      store_.Replace(*file_, kSettingsReadLimit, [&](const StoredFile& found) {
        // The file is read anew inside the replacement, so the change goes on top of what another
        // running copy wrote since the start and not over it.
        SettingsReading now = ReadSettings(found, file_->string());
        if (!now.error.empty()) {
          // Returning no text leaves a file the game cannot read as the player left it, instead of
          // replacing it with defaults. The flag tells this case from a file that needed no
          // change.
          refused = true;
          return std::optional<std::string>();
        }
        const ShellSettings before = now.settings;
        change(now.settings);
        // Takes in the other settings the file holds now, along with this change.
        stored_ = now.settings;
        // Tested before the comparison below, so a missing file is written even when the change
        // alters nothing; this is what lets a first start happen once.
        if (found.kind == StoredFile::Kind::kMissing) {
          return std::optional<std::string>(FormatSettings(now.settings));
        }
        if (now.settings == before) {
          return std::optional<std::string>();  // the file says so already
        }
        return std::optional<std::string>(EditedSettings(found.bytes, before, now.settings));
      });
  // kKept alone does not tell success from refusal, hence the flag. After one reported failure the
  // later ones return an empty string, so a player who steps the volume repeatedly is told once,
  // not at each press.
  if (result == ReplaceResult::kReplaced || (result == ReplaceResult::kKept && !refused) ||
      failureReported_) {
    return "";
  }
  failureReported_ = true;
  return "sorvane: settings not kept: " +
         (refused ? Printable(file_->string()) + " is not a settings file the game can read"
                  : "cannot write " + Printable(file_->string()));
}

// The player's own choice wins in both directions; the system is asked only while the setting is
// auto.
bool ReducedFlashingInForce(const ShellSettings& settings, bool systemAsksLessMotion) {
  return settings.reducedFlashing.value_or(systemAsksLessMotion);
}

// A step beyond an end gives the end itself. ShellControls::Press relies on this: an unchanged
// result while not muted means there is nothing to apply or keep.
int VolumeStepped(int volume, int steps) {
  return std::clamp(volume + steps * kVolumeStep, 0, kMaxVolume);
}

double VolumeGain(int volume, bool muted) {
  if (muted) {
    return 0.0;
  }
  // The clamp keeps the gain between 0 and 1 whatever volume is passed, and the cast avoids an
  // integer division that would give 0 for everything below the maximum.
  const double share = std::clamp(volume, 0, kMaxVolume) / static_cast<double>(kMaxVolume);
  // Squared, so the gain falls faster than the volume number: half the maximum gives 0.5 * 0.5 =
  // 0.25, and the ends stay at 0 and 1.
  return share * share;
}

}  // namespace sorvane
