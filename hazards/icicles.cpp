// Placeholder until the gameplay work lands.
#include "hazards/icicles.h"

namespace sorvane {

void DrawSegment(Game& /*g*/, int16_t /*x1*/, int16_t /*y1*/, int16_t /*x2*/, int16_t /*y2*/, Color /*colour*/) {}
void DrawIcicles(Game& /*g*/, Color /*colour*/) {}
void UpdateIcicles(Game& /*g*/, int16_t /*scrollShift*/) {}

}  // namespace sorvane
