// Key bindings: the presets, the swap that keeps every action bound, the shell's keys refused,
// and the names the settings file and the help use.
#include "platform/common/key_bindings.h"

#include <algorithm>

#include "platform/common/ascii_case.h"

namespace sorvane {
namespace {

struct NamedKey {
  int key;
  std::string_view name;     // in the settings file
  std::string_view english;  // shown in the help
  std::string_view japanese;
};

// Letters and digits are named by themselves; these are the other keys a player may bind.
constexpr std::array<NamedKey, 17> kNamedKeys{{
    {kVkLeft, "left", "\xE2\x86\x90", "\xE2\x86\x90"},                                 // ←
    {kVkRight, "right", "\xE2\x86\x92", "\xE2\x86\x92"},                               // →
    {kVkUp, "up", "\xE2\x86\x91", "\xE2\x86\x91"},                                     // ↑
    {kVkDown, "down", "\xE2\x86\x93", "\xE2\x86\x93"},                                 // ↓
    {kVkSpace, "space", "Space", "\xE3\x82\xB9\xE3\x83\x9A\xE3\x83\xBC\xE3\x82\xB9"},  // スペース
    {kVkShift, "shift", "Shift", "Shift"},
    {kVkControl, "ctrl", "Ctrl", "Ctrl"},
    {kVkTab, "tab", "Tab", "Tab"},
    {kVkBackspace, "backspace", "Backspace", "Backspace"},
    {kVkInsert, "insert", "Insert", "Insert"},
    {kVkDelete, "delete", "Delete", "Delete"},
    {kVkHome, "home", "Home", "Home"},
    {kVkEnd, "end", "End", "End"},
    {kVkPageUp, "pageup", "PageUp", "PageUp"},
    {kVkPageDown, "pagedown", "PageDown", "PageDown"},
    {kVkComma, "comma", ",", ","},
    {kVkPeriod, "period", ".", "."},
}};

bool IsLetterOrDigit(int key) { return (key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9'); }

const NamedKey* Named(int key) {
  const auto* found = std::find_if(kNamedKeys.begin(), kNamedKeys.end(),
                                   [key](const NamedKey& k) { return k.key == key; });
  return found == kNamedKeys.end() ? nullptr : found;
}

// The shell's keys that arrive as codes: M, '-', '+' (sound), R (the best run's replay), Esc
// (pause, closing the help), Enter (the menu, and with Alt fullscreen), F11 (fullscreen).
bool IsShellKey(int key) {
  return key == 'M' || key == 'R' || key == kVkMinus || key == kVkPlus || key == kVkEscape ||
         key == kVkReturn || key == kVkF11;
}

}  // namespace

std::optional<PlayAction> KeyBindings::ActionFor(int key) const {
  for (const PlayAction action : kPlayActions) {
    if (KeyFor(action) == key) {
      return action;
    }
  }
  return std::nullopt;
}

std::optional<int> KeyBindings::PlayfieldKeyFor(int key) const {
  switch (ActionFor(key).value_or(PlayAction::kPause)) {
    case PlayAction::kWalkLeft:
      return kVkLeft;
    case PlayAction::kWalkRight:
      return kVkRight;
    case PlayAction::kJump:
      return kVkSpace;
    case PlayAction::kPause:
      return std::nullopt;
  }
  return std::nullopt;
}

KeyBindings ArrowKeys() { return KeyBindings{}; }

KeyBindings WasdKeys() { return KeyBindings{{'A', 'D', 'W', 'P'}}; }

std::optional<BindRefusal> Bind(KeyBindings& bindings, PlayAction action, int key) {
  if (key == kVkF1) {
    return BindRefusal::kHelpKey;
  }
  if (IsShellKey(key)) {
    return BindRefusal::kShellKey;
  }
  if (!KeyName(key)) {
    return BindRefusal::kUnnamedKey;
  }
  const int old = bindings.KeyFor(action);
  if (const std::optional<PlayAction> holder = bindings.ActionFor(key)) {
    bindings.keys[static_cast<size_t>(*holder)] = old;
  }
  bindings.keys[static_cast<size_t>(action)] = key;
  return std::nullopt;
}

std::optional<std::string_view> KeyName(int key) {
  // One static spelling per letter and digit, so the view stays valid.
  static constexpr std::string_view kLetters = "abcdefghijklmnopqrstuvwxyz";
  static constexpr std::string_view kDigits = "0123456789";
  if (key >= 'A' && key <= 'Z') {
    return kLetters.substr(static_cast<size_t>(key - 'A'), 1);
  }
  if (key >= '0' && key <= '9') {
    return kDigits.substr(static_cast<size_t>(key - '0'), 1);
  }
  if (const NamedKey* named = Named(key)) {
    return named->name;
  }
  return std::nullopt;
}

std::optional<int> KeyNamed(std::string_view name) {
  if (name.size() == 1) {
    const char c = AsciiLower(name.front());
    if (c >= 'a' && c <= 'z') {
      return 'A' + (c - 'a');
    }
    if (c >= '0' && c <= '9') {
      return c;
    }
  }
  for (const NamedKey& named : kNamedKeys) {
    if (SameWordAnyCase(name, named.name)) {
      return named.key;
    }
  }
  return std::nullopt;
}

std::string KeyLabel(int key, Language language) {
  if (IsLetterOrDigit(key)) {
    std::string label;
    label += static_cast<char>(key);
    return label;
  }
  if (const NamedKey* named = Named(key)) {
    return std::string(language == Language::kJapanese ? named->japanese : named->english);
  }
  return "?";
}

std::string_view ActionSettingName(PlayAction action) {
  switch (action) {
    case PlayAction::kWalkLeft:
      return "walk-left";
    case PlayAction::kWalkRight:
      return "walk-right";
    case PlayAction::kJump:
      return "jump";
    case PlayAction::kPause:
      return "pause";
  }
  return "";
}

}  // namespace sorvane
