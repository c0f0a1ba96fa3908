// Window events to words and back: the keys the playfield knows by name, others by code.
#include "toolkit/form_event_text.h"

#include <array>
#include <cstdio>
#include <cstdlib>

namespace sorvane {
namespace {

// Converts a FormEvent to and from two notations, words such as "keydown left" and short codes
// such as "L". Both parsers check the number of words or characters along with the name, so
// trailing input is refused and no half-filled event is returned. The named keys are listed twice,
// in ParseKey and KeyName for words and in kNamedKeys for codes, and a new one must go into both.
// The formatters do not check their event: only keys 0 to 255 and entries 0 and 1 read back
// unchanged.
std::optional<int> ParseKey(const std::string& w) {
  if (w == "left") {
    return kVkLeft;
  }
  if (w == "right") {
    return kVkRight;
  }
  if (w == "space") {
    return kVkSpace;
  }
  // strtoul would accept a sign and negate the value as unsigned. An empty word would pass the end
  // test below and come out as key 0.
  if (w.empty() || w[0] == '-' || w[0] == '+') {
    return std::nullopt;
  }
  char* end = nullptr;
  // Base 0 lets the prefix choose the radix: "0x1B", "27" and the octal "033" all give 27.
  const unsigned long code = std::strtoul(w.c_str(), &end, 0);
  // The end test refuses trailing text such as "12z". A number too large for strtoul comes back as
  // its maximum and fails the range test.
  if (end != w.c_str() + w.size() || code > 0xFF) {
    return std::nullopt;
  }
  return static_cast<int>(code);
}

std::string KeyName(int key) {
  switch (key) {
    case kVkLeft:
      return "left";
    case kVkRight:
      return "right";
    case kVkSpace:
      return "space";
    default: {
      std::array<char, 8> buf{};
      // The mask keeps the text at four characters, which fit the buffer with their terminator: 13
      // becomes "0x0D", a form ParseKey reads back.
      std::snprintf(buf.data(), buf.size(), "0x%02X", static_cast<unsigned>(key) & 0xFFU);
      return buf.data();
    }
  }
}

}  // namespace

std::optional<FormEvent> ParseFormEvent(const std::vector<std::string>& words, size_t first) {
  using Kind = FormEvent::Kind;
  if (first >= words.size()) {
    return std::nullopt;
  }
  // The check above also keeps this unsigned subtraction from wrapping when first lies beyond the
  // end.
  const size_t n = words.size() - first;
  const std::string& name = words[first];
  FormEvent e;
  if ((name == "keydown" || name == "keyup") && n == 2) {
    const std::optional<int> key = ParseKey(words[first + 1]);
    if (!key) {
      return std::nullopt;
    }
    e.kind = name == "keydown" ? Kind::kKeyDown : Kind::kKeyUp;
    e.key = *key;
    return e;
  }
  if ((name == "click" || name == "hover") && n == 2) {
    const std::string& entry = words[first + 1];
    // The text is compared as it stands, so "00" or "+1" is refused although it has a valid value.
    if (entry != "0" && entry != "1") {
      return std::nullopt;
    }
    e.kind = name == "click" ? Kind::kEntryMouseDown : Kind::kEntryMouseMove;
    e.index = entry == "1" ? 1 : 0;
    return e;
  }
  if (name == "hover-form" && n == 1) {
    e.kind = Kind::kFormMouseMove;
    return e;
  }
  if (name == "close" && n == 1) {
    e.kind = Kind::kUnload;
    return e;
  }
  return std::nullopt;
}

std::string FormatFormEvent(const FormEvent& event) {
  using Kind = FormEvent::Kind;
  switch (event.kind) {
    case Kind::kKeyDown:
      return "keydown " + KeyName(event.key);
    case Kind::kKeyUp:
      return "keyup " + KeyName(event.key);
    case Kind::kEntryMouseDown:
      return "click " + std::to_string(event.index);
    case Kind::kEntryMouseMove:
      return "hover " + std::to_string(event.index);
    case Kind::kFormMouseMove:
      return "hover-form";
    case Kind::kUnload:
      return "close";
  }
  // Reached only when kind holds a value outside the enumeration, as each named kind returns
  // above.
  return "close";
}

namespace {

// The named keys' letters: a key press in upper case, its release in lower case.
struct NamedKey {
  int key;
  char down;
  char up;
};
// Searched by letter when parsing and by key when formatting. The parser looks here before it
// tries 'F' and 'X', so a new key must not take either letter.
constexpr std::array<NamedKey, 3> kNamedKeys = {{
    {kVkLeft, 'L', 'l'},
    {kVkRight, 'R', 'r'},
    {kVkSpace, 'S', 's'},
}};

// Gives 0 to 15 for a digit in either case, so two of them cannot exceed 255.
std::optional<int> HexDigit(char c) {
  if (c >= '0' && c <= '9') {
    return c - '0';
  }
  if (c >= 'A' && c <= 'F') {
    return c - 'A' + 10;
  }
  if (c >= 'a' && c <= 'f') {
    return c - 'a' + 10;
  }
  return std::nullopt;
}

}  // namespace

std::optional<FormEvent> ParseFormEventCode(std::string_view code) {
  using Kind = FormEvent::Kind;
  if (code.empty()) {
    return std::nullopt;
  }
  const char letter = code[0];
  const std::string_view rest = code.substr(1);
  FormEvent e;
  // Length separates the groups: a lone letter is complete in itself, while D, U, C and H need
  // something after them.
  if (rest.empty()) {
    for (const NamedKey& k : kNamedKeys) {
      if (letter == k.down || letter == k.up) {
        e.kind = letter == k.down ? Kind::kKeyDown : Kind::kKeyUp;
        e.key = k.key;
        return e;
      }
    }
    if (letter == 'F' || letter == 'X') {
      e.kind = letter == 'F' ? Kind::kFormMouseMove : Kind::kUnload;
      return e;
    }
    return std::nullopt;
  }
  if ((letter == 'D' || letter == 'U') && rest.size() == 2) {
    const std::optional<int> high = HexDigit(rest[0]);
    const std::optional<int> low = HexDigit(rest[1]);
    if (!high || !low) {
      return std::nullopt;
    }
    e.kind = letter == 'D' ? Kind::kKeyDown : Kind::kKeyUp;
    // "D1B" gives 1 * 16 + 11 = 27. Named keys are accepted in this form as well: "D25" is the
    // same event as "L".
    e.key = *high * 16 + *low;
    return e;
  }
  if ((letter == 'C' || letter == 'H') && (rest == "0" || rest == "1")) {
    e.kind = letter == 'C' ? Kind::kEntryMouseDown : Kind::kEntryMouseMove;
    e.index = rest == "1" ? 1 : 0;
    return e;
  }
  return std::nullopt;
}

std::string FormatFormEventCode(const FormEvent& event) {
  using Kind = FormEvent::Kind;
  switch (event.kind) {
    case Kind::kKeyDown:
    case Kind::kKeyUp: {
      const bool down = event.kind == Kind::kKeyDown;
      // Named keys are tried before the hex form, so each has one written code: the left key comes
      // out as "L", never as "D25".
      for (const NamedKey& k : kNamedKeys) {
        if (event.key == k.key) {
          std::string letter(1, down ? k.down : k.up);
          return letter;
        }
      }
      std::array<char, 8> buf{};
      // Only the low eight bits are written, which keeps the code at the three characters the
      // parser expects; a key of 0x141 would come out as 41.
      std::snprintf(buf.data(), buf.size(), "%c%02X", down ? 'D' : 'U',
                    static_cast<unsigned>(event.key) & 0xFFU);
      return buf.data();
    }
    case Kind::kEntryMouseDown:
      return "C" + std::to_string(event.index);
    case Kind::kEntryMouseMove:
      return "H" + std::to_string(event.index);
    case Kind::kFormMouseMove:
      return "F";
    case Kind::kUnload:
      return "X";
  }
  return "X";
}

}  // namespace sorvane
