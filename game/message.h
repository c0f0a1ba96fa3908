// The two-line message in LMsg that holds the game while it is read: the intro, the wall's hint.
#pragma once

#include "game/game.h"
#include "game/texts.h"

namespace sorvane {

constexpr int kMessageMs = 4000;

// Sets LMsg to the two texts on two lines, shows it, processes pending window events once so
// that it is painted, sleeps kMessageMs and hides it again.
void ShowMessage(Game& g, TextId firstLine, TextId secondLine);

}  // namespace sorvane
