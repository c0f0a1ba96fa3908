// The words of the shell's help and options overlay and of its signs, in each language.
#pragma once

#include <span>
#include <string_view>

#include "toolkit/language.h"

namespace sorvane {

enum class OverlayText {
  kTitle,
  kCloseHint,
  kFirstStartTitle,
  kFirstStartHint,
  kKeysWalk,
  kKeysJump,
  kKeysPause,
  kKeysShell,
  kPadLine,
  kPadShell,
  kTouchLine,
  kTouchShell,
  kVolume,
  kSound,
  kLanguage,
  kReducedFlashing,
  kFullscreen,
  kGhost,
  kWalkLeft,
  kWalkRight,
  kJump,
  kPause,
  kKeyPreset,
  kWatchBest,
  kClose,
  kOn,
  kOff,
  kAuto,  // reduced flashing as the system asks
  kArrowsPreset,
  kWasdPreset,
  kCustomPreset,
  kPressAKey,
  kHelpKeyRefused,
  kShellKeyRefused,
  kUnnamedKeyRefused,
  kVolumeSign,  // followed by the volume and "%"
  kSoundOff,
  // What the best run's row answers: none is kept, the kept one does not play back, or a run
  // is on.
  kNoBestRun,
  kBestRunUnplayable,
  kWatchFromTitle,
};

struct OverlayTextRow {
  OverlayText id;
  std::string_view japanese;
  std::string_view english;
};

std::span<const OverlayTextRow> OverlayTextTable();

std::string_view Text(Language language, OverlayText id);

}  // namespace sorvane
