// The random player and the script player.
#include "tests/sim/players.h"

#include <array>

namespace sorvane::sim {
namespace {

FormEvent Key(FormEvent::Kind kind, int key) { return {kind, key, 0}; }
FormEvent Entry(FormEvent::Kind kind, int index) { return {kind, 0, index}; }

bool EndsIdleWait(const FormEvent& e) {
  return e.kind == FormEvent::Kind::kEntryMouseDown || e.kind == FormEvent::Kind::kUnload;
}

}  // namespace

void SendKeys(const GameState& s, bool left, bool right, bool jump, Input& in) {
  using Kind = FormEvent::Kind;
  const std::array<std::pair<int, bool>, 3> wanted = {{
      {kKeyLeft, left},
      {kKeyRight, right},
      {kKeyJump, jump},
  }};
  const std::array<int, 4> codes = {0, kVkLeft, kVkRight, kVkSpace};
  for (const auto& [slot, down] : wanted) {
    const bool held = s.Keys[static_cast<size_t>(slot)] == kTrue;
    if (held != down) {
      in.Send(Key(down ? Kind::kKeyDown : Kind::kKeyUp, codes[static_cast<size_t>(slot)]));
    }
  }
}

void RandomPlayer::ChooseEntry(const Game& g, Input& in) {
  using Kind = FormEvent::Kind;
  const bool continueShown = g.form.LStart(1).visible;
  const int entry = continueShown && Chance(0.8F) ? 1 : 0;
  // Sometimes the pointer passes over the entries and the form first, as a hand would.
  if (Chance(0.3F)) {
    in.Send(Entry(Kind::kEntryMouseMove, continueShown && Chance(0.5F) ? 1 : 0));
  }
  if (Chance(0.2F)) {
    in.Send(Entry(Kind::kFormMouseMove, 0));
  }
  in.Send(Entry(Kind::kEntryMouseDown, entry));
}

void RandomPlayer::MaybeKey(float p, Input& in) {
  if (!Chance(p)) {
    return;
  }
  struct Press {
    int key;
    bool down;
    float weight;
  };
  // Right goes down more often than it comes up and left the other way, so that runs get some
  // way into the cave; 0x41 is a key the game ignores.
  constexpr std::array<Press, 8> kPresses = {{
      {kVkRight, true, 30.0F},
      {kVkRight, false, 8.0F},
      {kVkLeft, true, 8.0F},
      {kVkLeft, false, 16.0F},
      {kVkSpace, true, 18.0F},
      {kVkSpace, false, 14.0F},
      {0x41, true, 3.0F},
      {0x41, false, 3.0F},
  }};
  float total = 0.0F;
  for (const Press& press : kPresses) {
    total += press.weight;
  }
  float r = random_.NextR() * total;
  for (const Press& press : kPresses) {
    r -= press.weight;
    if (r < 0.0F) {
      in.Send(Key(press.down ? FormEvent::Kind::kKeyDown : FormEvent::Kind::kKeyUp, press.key));
      return;
    }
  }
}

void RandomPlayer::OnHook(const Game& g, const Hook& hook, Input& in) {
  switch (hook.when) {
    case InputWhen::kIdle:
      MaybeKey(0.3F, in);
      ChooseEntry(g, in);
      break;
    case InputWhen::kFrame:
      // The menu of a freeze is up while its frame still runs: a click now waits for the loop.
      if (hook.loopFrame && g.runActive && g.form.LStart(0).visible && Chance(0.3F)) {
        ChooseEntry(g, in);
        break;
      }
      MaybeKey(0.15F, in);
      if (Chance(0.005F)) {
        in.Send(Entry(FormEvent::Kind::kFormMouseMove, 0));
      }
      break;
    case InputWhen::kPump:
      // Keys during the intro, the hint and the animations only change the key flags.
      MaybeKey(0.01F, in);
      break;
  }
}

ScriptPlayer::ScriptPlayer(const std::vector<ScriptedInput>& inputs) {
  for (const ScriptedInput& input : inputs) {
    byKind_[input.when].push_back(input);
  }
}

void ScriptPlayer::OnHook(const Game& /*g*/, const Hook& hook, Input& in) {
  std::vector<ScriptedInput>& list = byKind_[hook.when];
  size_t& next = next_[hook.when];
  bool gave = false;
  while (next < list.size() && list[next].at <= hook.at) {
    const FormEvent event = list[next].event;
    in.Send(event);
    ++next;
    gave = true;
    if (hook.when == InputWhen::kIdle && EndsIdleWait(event)) {
      return;
    }
  }
  if (hook.when == InputWhen::kIdle && !gave) {
    in.Send(Entry(FormEvent::Kind::kUnload, 0));
  }
}

}  // namespace sorvane::sim
