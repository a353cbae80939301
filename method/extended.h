// The distribution library's floating type, its literals and its mathematical functions
// (distrib/extended.h), as the method uses them.
#pragma once

#include "distrib/extended.h"

namespace brindle {

using distrib::Extended;
using namespace distrib::literals;

using namespace distrib::functions;

}  // namespace brindle
