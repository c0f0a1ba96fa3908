// Helpers on the game context: random draws and fire-and-forget sound commands.
#include "core/game.h"

namespace sorvane {

int16_t Rnd(Game& g, double n, double m) { return Draw(g.random, n, m); }

void SendSound(Game& g, const std::string& command) {
  // Every result of a sound command is ignored.
  char empty[1] = {'\0'};
  (void)g.sound.SendString(command, empty, 0);
}

}  // namespace sorvane
