// Placeholder until the high-score file lands: nothing is stored and the best distance reads 0.
#include "shell/high_score.h"

namespace sorvane {

void SaveHighScore(Game& /*g*/, const std::string& /*text*/) {}
int16_t LoadHighScore(Game& /*g*/) { return 0; }

}  // namespace sorvane
