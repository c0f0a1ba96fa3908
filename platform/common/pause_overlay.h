// The "PAUSE" sign the shell lays over a composed frame while a run holds for lost focus.
#pragma once

#include "platform/common/upscale.h"
#include "toolkit/compose.h"

namespace sorvane {

// Where the sign lies in the client area: a small box centred on the playfield.
Rect PauseOverlayBox();

// Paints the sign into frame, a copy of the composed form: never the playfield or a control.
void DrawPauseOverlay(Frame& frame, TextRenderer& text);

}  // namespace sorvane
