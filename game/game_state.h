// GameState: the one shared record of game variables, and the flag convention.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "toolkit/color.h"

namespace sorvane {

// Flags hold 0 for false and -1 for true, nothing else.
using Flag = int16_t;
constexpr Flag kFalse = 0;
constexpr Flag kTrue = -1;

struct Icicle {
  int16_t X = 0;
  int16_t Y = 0;
  int16_t Length = 0;
  int16_t TargetLength = 0;
  int16_t Phase = 0;  // 0 growing, 1 falling, 2 sinking
  int16_t HalfWidth = 0;
  Flag Active = kFalse;
};

constexpr int kIcicleSlots = 70;

// Indices of Free (1..4) and Keys (1..3); element 0 of each table is unused.
constexpr int kFreeUp = 1;
constexpr int kFreeRight = 2;
constexpr int kFreeDown = 3;
constexpr int kFreeLeft = 4;
constexpr int kKeyLeft = 1;
constexpr int kKeyRight = 2;
constexpr int kKeyJump = 3;

struct GameState {
  // Playfield geometry, fixed at start-up.
  int16_t FieldW = 0;
  int16_t FieldH = 0;
  int16_t CharW = 0;
  int16_t CharH = 0;
  int16_t KairoW = 0;
  int16_t KairoH = 0;
  Color KairoKeyColor = 0;

  // Texts, fixed at start-up.
  std::string StatusBuf;
  std::string CrLf;

  // The player figure.
  int16_t PlayerX = 0;
  int16_t PlayerY = 0;
  int16_t AnimFrame = 0;
  int16_t Facing = 0;
  int16_t JumpPhase = 0;
  std::array<Flag, 5> Free{};  // slots 1..4: Up, Right, Down, Left
  std::array<Flag, 4> Keys{};  // slots 1..3: Left, Right, Jump

  // The run and the game.
  int16_t Distance = 0;
  double BodyTemp = 0.0;
  Flag RunOver = kFalse;
  int16_t TriesLeft = 0;
  int16_t HighScore = 0;

  // Hazards and pickups.
  std::array<Icicle, kIcicleSlots + 1> Icicles{};  // slots 1..70
  int16_t KairoX = 0;
  int16_t KairoY = 0;
  Flag KairoActive = kFalse;
  double WallTemp = 0.0;
  Flag WallContact = kFalse;
  Flag HintShown = kFalse;
};

}  // namespace sorvane
