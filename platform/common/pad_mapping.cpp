// Reading controller mapping lines and reading a joystick through one.
#include "platform/common/pad_mapping.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <string>

namespace sorvane {
namespace {

// Parses mapping lines into PadMapping records and uses one to turn a joystick's raw buttons, axes
// and hats into a PadState. ParsePadMappings sends each line through ParseLine, which hands each
// source to ParseSource and collects refusals as text instead of stopping. FindPadMapping then
// picks the record for a GUID, ReadPadState applies it, and PadStateChanges turns two successive
// states into the events that PadInput reads. GUIDs are stored in lower case, which the
// comparisons rely on.
constexpr size_t kGuidDigits = 32;
// Anything the format knows but this game does not use: checked for a valid source, then
// skipped.
constexpr std::array<std::string_view, 24> kOtherParts = {
    "b",
    "x",
    "y",
    "back",
    "guide",
    "leftstick",
    "rightstick",
    "leftshoulder",
    "rightshoulder",
    "lefttrigger",
    "righttrigger",
    "rightx",
    "righty",
    "misc1",
    "paddle1",
    "paddle2",
    "paddle3",
    "paddle4",
    "touchpad",
};

// The parts are views into text, so they last only as long as it does. Empty parts are kept:
// "a,b," gives "a", "b" and an empty one, and an empty text gives one empty part.
std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  while (start <= text.size()) {
    // Without a further separator, find returns npos and min makes that the end of the text; start
    // then moves past the size and ends the loop.
    const size_t end = std::min(text.find(separator, start), text.size());
    parts.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

// Besides blanks this takes off the carriage return left when text with CRLF line ends is split at
// the line feed.
std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())) != 0) {
    text.remove_prefix(1);
  }
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())) != 0) {
    text.remove_suffix(1);
  }
  return text;
}

// Takes one to three decimal digits and nothing else, so 0 to 999. The length limit also keeps the
// value far from overflow.
std::optional<int> Number(std::string_view digits) {
  int value = 0;
  if (digits.empty() || digits.size() > 3) {
    return std::nullopt;
  }
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // from_chars stops quietly at the first character that is no digit, so "1x" is caught by
  // comparing end; it also accepts a minus sign, which the last test refuses.
  if (ec != std::errc() || end != digits.data() + digits.size() || value < 0) {
    return std::nullopt;
  }
  return value;
}

// bN, aN with an optional +/- before it and ~ after it, hH.M (M one of the four directions).
std::optional<PadSource> ParseSource(std::string_view text) {
  PadSource source;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    source.range = text.front() == '+' ? PadSource::Range::kPositive : PadSource::Range::kNegative;
    text.remove_prefix(1);
  }
  if (!text.empty() && text.back() == '~') {
    source.inverted = true;
    text.remove_suffix(1);
  }
  // A kind letter and at least one more character must remain once the sign and "~" are off.
  if (text.size() < 2) {
    return std::nullopt;
  }
  const char kind = text.front();
  text.remove_prefix(1);
  // A sign or "~" has a meaning for an axis alone, so "+b1" or "h0.1~" falls through to the
  // refusal below.
  const bool plainAxis = source.range == PadSource::Range::kWhole && !source.inverted;
  if (kind == 'b' && plainAxis) {
    source.kind = PadSource::Kind::kButton;
  } else if (kind == 'a') {
    source.kind = PadSource::Kind::kAxis;
  } else if (kind == 'h' && plainAxis) {
    source.kind = PadSource::Kind::kHat;
    const size_t dot = text.find('.');
    if (dot == std::string_view::npos) {
      return std::nullopt;
    }
    const std::optional<int> mask = Number(text.substr(dot + 1));
    // Exactly one direction is allowed: "h0.4" is down, while "h0.3", up and right together, is
    // refused.
    if (!mask ||
        (*mask != kHatUp && *mask != kHatRight && *mask != kHatDown && *mask != kHatLeft)) {
      return std::nullopt;
    }
    source.hatMask = *mask;
    // Leaves the hat's number, so that all three kinds share the index parsing below.
    text = text.substr(0, dot);
  } else {
    return std::nullopt;
  }
  const std::optional<int> index = Number(text);
  if (!index) {
    return std::nullopt;
  }
  source.index = *index;
  return source;
}

// Ties a part's name in the text to the member that receives its source, so a further part needs a
// row in the table and no new branch in ParseLine.
struct NamedPart {
  std::string_view name;
  PadSource PadMapping::*part;
};
constexpr std::array<NamedPart, 8> kParts = {{
    {"a", &PadMapping::south},
    {"start", &PadMapping::start},
    {"dpup", &PadMapping::dpadUp},
    {"dpdown", &PadMapping::dpadDown},
    {"dpleft", &PadMapping::dpadLeft},
    {"dpright", &PadMapping::dpadRight},
    {"leftx", &PadMapping::leftX},
    {"lefty", &PadMapping::leftY},
}};

// Null for a name that is not in kParts; ParseLine then looks for it in kOtherParts before
// refusing the line.
PadSource* Part(PadMapping& mapping, std::string_view name) {
  for (const NamedPart& named : kParts) {
    if (named.name == name) {
      return &(mapping.*named.part);
    }
  }
  return nullptr;
}

// Checks the digits as well as the length, because FindPadMapping later replaces digits at fixed
// positions.
bool IsGuid(std::string_view text) {
  return text.size() == kGuidDigits && std::all_of(text.begin(), text.end(), [](char c) {
           return std::isxdigit(static_cast<unsigned char>(c)) != 0;
         });
}

std::string Lower(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower;
}

// The error for one line, or none with mapping filled in; skipped is set for another system's.
std::optional<std::string> ParseLine(std::string_view line, std::string_view platformName,
                                     PadMapping& mapping, bool& skipped) {
  const std::vector<std::string_view> fields = Split(line, ',');
  if (fields.size() < 3) {
    return "wants GUID,name,part:source,...";
  }
  if (!IsGuid(fields[0])) {
    return "'" + std::string(fields[0]) + "' is not a GUID of 32 hex digits";
  }
  // Copied into strings of their own, since the fields are views into the caller's text.
  mapping.guid = Lower(fields[0]);
  mapping.name = std::string(fields[1]);
  for (size_t i = 2; i < fields.size(); ++i) {
    const std::string_view field = Trimmed(fields[i]);
    if (field.empty()) {
      continue;  // the trailing comma of every line SDL's tools write
    }
    const size_t colon = field.find(':');
    if (colon == std::string_view::npos) {
      return "'" + std::string(field) + "' wants part:source";
    }
    std::string_view name = field.substr(0, colon);
    const std::string_view value = field.substr(colon + 1);
    if (name == "platform") {
      // Parsing goes on after a foreign platform, so a mistake elsewhere in such a line is still
      // reported.
      skipped = value != platformName;
      continue;
    }
    if (name == "crc" || name == "hint" || name == "sdk>=" || name == "sdk<=") {
      continue;  // SDL's own qualifiers, which say nothing of the parts
    }
    // A half of an output axis (+leftx:b1) names its part after the sign.
    if (!name.empty() && (name.front() == '+' || name.front() == '-')) {
      name.remove_prefix(1);
    }
    const std::optional<PadSource> source = ParseSource(value);
    if (!source) {
      return "'" + std::string(value) + "' for " + std::string(name) +
             " is no bN, aN or hN.M source";
    }
    if (PadSource* part = Part(mapping, name)) {
      *part = *source;
    } else if (std::find(kOtherParts.begin(), kOtherParts.end(), name) == kOtherParts.end()) {
      return "unknown part '" + std::string(name) + "'";
    }
  }
  return std::nullopt;
}

// For a whole axis only the positive side presses; an inverted axis arrives here already negated
// by AxisValue.
bool AxisPressed(const PadSource& source, int value) {
  // Half the travel, as the pad input's stick takes it.
  if (source.range == PadSource::Range::kNegative) {
    return value <= -kStickPress;
  }
  return value >= kStickPress;
}

int AxisValue(const PadSource& source, const JoystickState& joystick) {
  // A mapping may name an axis this joystick does not have; it reads as centred.
  if (source.index >= static_cast<int>(joystick.axes.size())) {
    return 0;
  }
  int value = joystick.axes[static_cast<size_t>(source.index)];
  if (source.inverted) {
    // Negating -32768 gives 32768, one beyond the range, hence the cap at 32767.
    value = std::min(32767, -value);
  }
  return value;
}

// A part without a source, or with an index beyond what the joystick has, reads as not pressed.
// Hats are tested by bit, so a hat at 3 presses both the up part (1) and the right part (2).
bool Pressed(const PadSource& source, const JoystickState& joystick) {
  const auto index = static_cast<size_t>(source.index);
  switch (source.kind) {
    case PadSource::Kind::kButton:
      return index < joystick.buttons.size() && joystick.buttons[index];
    case PadSource::Kind::kHat:
      return index < joystick.hats.size() && (joystick.hats[index] & source.hatMask) != 0;
    case PadSource::Kind::kAxis:
      return AxisPressed(source, AxisValue(source, joystick));
    case PadSource::Kind::kNone:
      break;
  }
  return false;
}

int Axis(const PadSource& source, const JoystickState& joystick) {
  if (source.kind != PadSource::Kind::kAxis) {
    return 0;  // a stick read from buttons or a hat: the D-pad's mapping covers it
  }
  const int value = AxisValue(source, joystick);
  // One half of the joystick's axis as the whole of the stick's.
  if (source.range == PadSource::Range::kPositive) {
    // Rest gives -32768, half travel at 16384 gives 0 and full travel at 32767 gives 32766.
    return std::max(0, value) * 2 - 32768;
  }
  if (source.range == PadSource::Range::kNegative) {
    // The mirror of the positive half: rest gives 32767 and -16384 gives -1. Full travel at -32768
    // would give -32769, so it is held at -32768.
    return std::max(-32768, 32767 - std::max(0, -value) * 2);
  }
  return value;
}

}  // namespace

PadMappings ParsePadMappings(std::string_view text, std::string_view platformName) {
  PadMappings result;
  int number = 0;
  for (std::string_view line : Split(text, '\n')) {
    // Blank and comment lines count too, so the number in an error matches the line's place in the
    // text.
    ++number;
    line = Trimmed(line);
    if (line.empty() || line.front() == '#') {
      continue;
    }
    PadMapping mapping;
    bool skipped = false;
    if (const std::optional<std::string> error = ParseLine(line, platformName, mapping, skipped)) {
      result.errors.push_back("controller mapping line " + std::to_string(number) + ": " + *error);
      continue;
    }
    if (skipped) {
      continue;
    }
    // Done only once the new line has been accepted, so a refused or skipped line leaves an
    // earlier mapping for the same GUID in place.
    std::erase_if(result.mappings,
                  [&mapping](const PadMapping& m) { return m.guid == mapping.guid; });
    result.mappings.push_back(std::move(mapping));
  }
  return result;
}

void ReportPadMappingErrors(const std::vector<std::string>& errors) {
  for (const std::string& error : errors) {
    std::fprintf(stderr, "sorvane: SDL_GAMECONTROLLERCONFIG: %s\n", error.c_str());
  }
}

// Each id goes in low byte first: vendor 0x1234 and product 0xabcd give "0300000034120000000cdab"
// in part order only as 3412, four zeros, then cdab. Only the low 16 bits of each id are used.
std::string UsbJoystickGuid(int vendor, int product) {
  std::array<char, kGuidDigits + 1> text{};
  const auto low = [](int v) { return static_cast<unsigned>(v) & 0xFFU; };
  const auto high = [](int v) { return (static_cast<unsigned>(v) >> 8U) & 0xFFU; };
  (void)std::snprintf(text.data(), text.size(), "03000000%02x%02x0000%02x%02x000000000000",
                      low(vendor), high(vendor), low(product), high(product));
  return text.data();
}

// An exact match anywhere in the list wins over a loose one, which is why the list is walked
// twice. The result points into mappings and is valid only while that vector is unchanged; it is
// null when nothing matches.
const PadMapping* FindPadMapping(const std::vector<PadMapping>& mappings, std::string_view guid) {
  const std::string wanted = Lower(guid);
  for (const PadMapping& m : mappings) {
    if (m.guid == wanted) {
      return &m;
    }
  }
  // Hex digits 4 to 7 hold the CRC, 24 to 27 the version.
  const auto loose = [](std::string g) {
    // The GUID asked for may have any length, and replace throws when its position lies beyond the
    // end.
    if (g.size() == kGuidDigits) {
      g.replace(4, 4, "0000");
      g.replace(24, 4, "0000");
    }
    return g;
  };
  const std::string looseWanted = loose(wanted);
  for (const PadMapping& m : mappings) {
    if (loose(m.guid) == looseWanted) {
      return &m;
    }
  }
  return nullptr;
}

PadState ReadPadState(const PadMapping& mapping, const JoystickState& joystick) {
  PadState state;
  state.south = Pressed(mapping.south, joystick);
  state.start = Pressed(mapping.start, joystick);
  state.dpadUp = Pressed(mapping.dpadUp, joystick);
  state.dpadDown = Pressed(mapping.dpadDown, joystick);
  state.dpadLeft = Pressed(mapping.dpadLeft, joystick);
  state.dpadRight = Pressed(mapping.dpadRight, joystick);
  state.leftX = Axis(mapping.leftX, joystick);
  state.leftY = Axis(mapping.leftY, joystick);
  return state;
}

// Equal states give no events. Directions come before the south button and the stick last, and
// PadInput must read them in that order for its inputs to follow it.
std::vector<PadEvent> PadStateChanges(int pad, const PadState& before, const PadState& after) {
  std::vector<PadEvent> events;
  const auto button = [&](bool was, bool is, PadEvent::Button which) {
    if (was != is) {
      events.push_back({PadEvent::Kind::kButton, pad, which, is, PadEvent::Axis::kLeftX, 0});
    }
  };
  button(before.dpadLeft, after.dpadLeft, PadEvent::Button::kDpadLeft);
  button(before.dpadRight, after.dpadRight, PadEvent::Button::kDpadRight);
  button(before.dpadUp, after.dpadUp, PadEvent::Button::kDpadUp);
  button(before.dpadDown, after.dpadDown, PadEvent::Button::kDpadDown);
  button(before.south, after.south, PadEvent::Button::kSouth);
  const auto axis = [&](int was, int is, PadEvent::Axis which) {
    if (was != is) {
      // The button and down values only fill their places; PadInput::Read looks at the axis and
      // value of such an event.
      events.push_back({PadEvent::Kind::kAxis, pad, PadEvent::Button::kSouth, false, which, is});
    }
  };
  axis(before.leftX, after.leftX, PadEvent::Axis::kLeftX);
  axis(before.leftY, after.leftY, PadEvent::Axis::kLeftY);
  return events;
}

}  // namespace sorvane
