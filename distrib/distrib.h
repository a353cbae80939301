// The distribution library: numeric routines and the distribution family.
#pragma once

#include "distrib/argument_error.h"
#include "distrib/distribution.h"
#include "distrib/floating_point.h"
#include "distrib/gamma_distribution.h"
#include "distrib/noncentral_t_distribution.h"
#include "distrib/normal_distribution.h"
#include "distrib/numeric.h"
#include "distrib/t_distribution.h"
