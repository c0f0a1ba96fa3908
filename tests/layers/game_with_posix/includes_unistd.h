// A game source that reaches the file system through POSIX calls instead of the Platform's score
// store: the layer check must refuse it.
#pragma once

#include <unistd.h>
