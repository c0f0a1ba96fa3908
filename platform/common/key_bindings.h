// The keys the player walks, jumps and pauses with: one key each, remappable, kept in the
// settings by name. Keys are named by one code on every system (the Windows virtual-key
// values), so each platform layer only maps its own keys to these codes.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "toolkit/form_event.h"
#include "toolkit/language.h"

namespace sorvane {

// Key codes beside the playfield's three (toolkit/form_event.h); letters are 'A'..'Z' and
// digits '0'..'9'.
constexpr int kVkBackspace = 0x08;
constexpr int kVkTab = 0x09;
constexpr int kVkReturn = 0x0D;
constexpr int kVkShift = 0x10;
constexpr int kVkControl = 0x11;
constexpr int kVkEscape = 0x1B;
constexpr int kVkPageUp = 0x21;
constexpr int kVkPageDown = 0x22;
constexpr int kVkEnd = 0x23;
constexpr int kVkHome = 0x24;
constexpr int kVkUp = 0x26;
constexpr int kVkDown = 0x28;
constexpr int kVkInsert = 0x2D;
constexpr int kVkDelete = 0x2E;
constexpr int kVkF1 = 0x70;
constexpr int kVkF11 = 0x7A;
constexpr int kVkPlus = 0xBB;   // '=' and '+' on one key
constexpr int kVkMinus = 0xBD;  // '-'
constexpr int kVkComma = 0xBC;
constexpr int kVkPeriod = 0xBE;
constexpr int kVkSlash = 0xBF;

// What a bound key does.
enum class PlayAction {
  kWalkLeft,
  kWalkRight,
  kJump,
  kPause,
};
constexpr std::array<PlayAction, 4> kPlayActions{PlayAction::kWalkLeft, PlayAction::kWalkRight,
                                                 PlayAction::kJump, PlayAction::kPause};

struct KeyBindings {
  // Indexed by PlayAction.
  std::array<int, 4> keys{kVkLeft, kVkRight, kVkSpace, 'P'};

  int KeyFor(PlayAction action) const { return keys[static_cast<size_t>(action)]; }
  // The action a key press stands for; none for unbound keys.
  std::optional<PlayAction> ActionFor(int key) const;
  // The key code the playfield's KeyDown and KeyUp see for a key; none for unbound keys and
  // the pause, which the shell keeps.
  std::optional<int> PlayfieldKeyFor(int key) const;

  bool operator==(const KeyBindings&) const = default;
};

// The presets the overlay offers.
KeyBindings ArrowKeys();  // the arrows and space, the game's own keys
KeyBindings WasdKeys();   // A, D, W and P

// Why a key cannot be bound.
enum class BindRefusal {
  kHelpKey,     // the only key that opens the help
  kShellKey,    // a key the shell keeps: Esc, F11, Enter, M, '-', '+'
  kUnnamedKey,  // a key the settings have no name for
};

// Binds key to action; another action bound to that key gets this action's old key, so no
// action is ever left without one. Refused (bindings unchanged) for the shell's own keys: the
// help must always stay reachable, and the sound and fullscreen keys never reach the game.
std::optional<BindRefusal> Bind(KeyBindings& bindings, PlayAction action, int key);

// The key's name in the settings file ("left", "space", "a"); none for keys without one.
std::optional<std::string_view> KeyName(int key);
// The key a name in the settings file stands for, in any case; none for unknown names.
std::optional<int> KeyNamed(std::string_view name);
// The key as the help shows it ("←", "Space" / "スペース", "A").
std::string KeyLabel(int key, Language language);
// The action's name in the settings file's [keys] section.
std::string_view ActionSettingName(PlayAction action);

}  // namespace sorvane
