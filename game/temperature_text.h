// The one-decimal text of a temperature, as the body's and the wall's status labels show it.
#pragma once

#include <string>

namespace sorvane {

// One decimal, cut and never rounded: 36.15 -> "36.1", 45 -> "45.0", -4.8 -> "-4.8".
std::string FormatTemp(double t);

}  // namespace sorvane
