// A game header that reaches down into the shell: the layer check must refuse it.
#pragma once

#include "platform/common/shell.h"
