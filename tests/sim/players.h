// The simulated players: what they are told about the game and how they give their input.
#pragma once

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "game/game.h"
#include "tests/sim/replay_format.h"
#include "toolkit/random_source.h"

namespace sorvane::sim {

// A moment at which a player may act; InputWhen and at name it in a script.
struct Hook {
  InputWhen when = InputWhen::kFrame;
  int64_t at = 0;          // refreshes so far (kFrame), event processings so far (kIdle, kPump)
  bool loopFrame = false;  // kFrame: the refresh of a run-loop frame, not of the escape walk
  int64_t frameInRun = 0;  // kFrame with loopFrame: the number of this frame in its run
  // The game's own source when it is a seeded one, for players that look ahead; null otherwise.
  const SeededRandomSource* gameRandom = nullptr;
};

// Where a player's events go: the session records them and hands them to the platform, which
// delivers them at the next event processing.
class Input {
 public:
  virtual ~Input() = default;
  virtual void Send(const FormEvent& event) = 0;
};

class Player {
 public:
  virtual ~Player() = default;
  // Called at every refresh of the playfield, every event processing and every idle wait on the
  // menu. At an idle wait the player must start a run or close the window, or nothing happens.
  virtual void OnHook(const Game& g, const Hook& hook, Input& in) = 0;
  // After each hook, the form as a window holds it: a player that also stands for the window
  // composes it here, taking the pictures' change records as a platform's composer does.
  virtual void OnShow(Form1& /*form*/, const Hook& /*hook*/) {}
};

// Random keys, hovers and menu choices, drawn from a seed of its own: Continue mostly, now and
// then a click on the menu that a freeze shows while its frame is still running, keys also during
// messages and animations, and a key the game ignores.
class RandomPlayer final : public Player {
 public:
  explicit RandomPlayer(uint64_t seed) : random_(seed) {}
  void OnHook(const Game& g, const Hook& hook, Input& in) override;

 private:
  bool Chance(float p) { return random_.NextR() < p; }
  void ChooseEntry(const Game& g, Input& in);
  void MaybeKey(float p, Input& in);

  SeededRandomSource random_;
};

// Gives the events of a script at the hooks it names. An event is given at the first hook of its
// kind whose count has reached the event's, so a recorded script replays exactly and a written
// one needs no exact counts. One idle wait takes the idle events up to the first click or close;
// an idle wait with nothing left to give closes the window.
class ScriptPlayer final : public Player {
 public:
  explicit ScriptPlayer(const std::vector<ScriptedInput>& inputs);
  void OnHook(const Game& g, const Hook& hook, Input& in) override;

 private:
  std::map<InputWhen, std::vector<ScriptedInput>> byKind_;
  std::map<InputWhen, size_t> next_;
};

// Key events that take the held keys from what GameState.Keys says to the wanted set.
void SendKeys(const GameState& s, bool left, bool right, bool jump, Input& in);

}  // namespace sorvane::sim
