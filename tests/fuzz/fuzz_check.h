// A property that must hold in a fuzz target: when it does not, the input is kept as a crash.
#pragma once

#include <cstdio>
#include <cstdlib>

namespace sorvane::fuzz {

inline void Check(bool holds, const char* property) {
  if (!holds) {
    std::fprintf(stderr, "property broken: %s\n", property);
    std::abort();
  }
}

}  // namespace sorvane::fuzz
