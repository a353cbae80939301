// The standard normal distribution function used for the confidence limits: 0.5 plus the integral of
// the density from 0 by Simpson's rule over successive trapezoid refinements.
#pragma once

#include <cstdint>

#include "method/messages.h"

namespace brindle {

// exp(-x^2/2) * 0.39894228 (1/sqrt(2 pi) rounded to eight decimals).
double NormalDensity(double x);

// The trapezoid estimate of the integral of NormalDensity from a to b after refinement `step`
// (1, 2, 3, ... in order); step k uses 2^(k-1) intervals. Keeps the running estimate between calls, so
// only one such integral can be in progress at a time (SimpsonIntegral keeps its own).
double TrapezoidRefine(std::int32_t step, double a, double b);

// Simpson's estimate of the integral of NormalDensity from a to b; warns "Too many steps" when twenty
// refinements did not settle it.
double SimpsonIntegral(double a, double b, Messenger& messenger);

// 0.5 + SimpsonIntegral(0, x), with x held within [-40, 40], beyond which the density is below the
// smallest double.
double NormalCdf(double x, Messenger& messenger);

}  // namespace brindle
