// Window events to words and back: the keys the playfield knows by name, others by code.
#include "toolkit/form_event_text.h"

#include <array>
#include <cstdio>
#include <cstdlib>

namespace sorvane {
namespace {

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
  if (w.empty() || w[0] == '-' || w[0] == '+') {
    return std::nullopt;
  }
  char* end = nullptr;
  const unsigned long code = std::strtoul(w.c_str(), &end, 0);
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
  return "close";
}

}  // namespace sorvane
