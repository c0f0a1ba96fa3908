// Placeholder until the gameplay work lands.
#include "status/progress_bar.h"

namespace sorvane {

void DrawProgressFrame(Game& /*g*/) {}
void EraseProgressMarker(Game& /*g*/) {}
void DrawProgressMarker(Game& /*g*/) {}

}  // namespace sorvane
