// The help overlay and the sound sign laid over an output frame: a copy of the composed form
// that only the window shows, never a surface the probe reads. Their words are text blocks,
// drawn at the output's resolution like the labels'.
#pragma once

#include <string>

#include "platform/common/help_overlay.h"
#include "platform/common/output_frame.h"

namespace sorvane {

// Where the sound sign lies: near the top of the playfield, clear of the pause sign.
Rect SoundSignBox();

// Lays a sign with text over frame.
void DrawSoundSign(OutputFrame& frame, const std::string& text);

// Lays the open overlay over frame; nothing when it is closed.
void DrawHelpOverlay(OutputFrame& frame, const HelpOverlay& overlay);

}  // namespace sorvane
