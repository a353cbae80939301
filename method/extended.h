// The distribution library's floating type, its literals and its mathematical functions
// (distrib/extended.h), as the method uses them.
#pragma once

#include "distrib/extended.h"

namespace brindle {

using distrib::Extended;
using namespace distrib::literals;

using distrib::erf;
using distrib::erfc;
using distrib::exp;
using distrib::fabs;
using distrib::floor;
using distrib::isfinite;
using distrib::isgreater;
using distrib::isinf;
using distrib::isless;
using distrib::isnan;
using distrib::log;
using distrib::log1p;
using distrib::nearbyint;
using distrib::nextafter;
using distrib::pow;
using distrib::sqrt;
using distrib::trunc;

}  // namespace brindle
