// The distribution library's floating type and its literals (distrib/extended.h), as the method uses them.
#pragma once

#include "distrib/extended.h"

namespace brindle {

using distrib::Extended;
using namespace distrib::literals;

}  // namespace brindle
