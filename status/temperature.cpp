// Placeholder until the gameplay work lands.
#include "status/temperature.h"

namespace sorvane {

Color TempColor(const Game& /*g*/) { return kWhite; }
std::string FormatTemp(double /*t*/) { return {}; }
void UpdateStatusLabels(Game& /*g*/) {}
bool TemperatureTick(Game& /*g*/) { return false; }

}  // namespace sorvane
