// Comparison of a computed value with a reference value under a per-row tolerance. A failure names the
// row and prints the expected and computed values and the error, so that a table row can be found again.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "distrib/extended.h"
#include "tests/support/validation_record.h"

namespace distrib_test {

using distrib::Extended;
using namespace distrib::literals;
using namespace distrib::functions;

// The tolerance of one row: the error may reach the larger of the two bounds.
struct Tolerance {
    Extended absolute = 0.0_x;
    Extended relative = 0.0_x;

    Extended For(Extended expected) const { return std::fmax(absolute, relative * fabs(expected)); }
};

inline std::string Format(Extended value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.18Lg", static_cast<long double>(value));
    return buffer;
}

inline ::testing::AssertionResult Agrees(const std::string& row, Extended expected, Extended computed,
                                         Tolerance tolerance) {
    brindle::testing::CountValidationCase();
    const Extended error = fabs(computed - expected);
    const Extended allowed = tolerance.For(expected);
    if (error <= allowed) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << row << ": expected " << Format(expected) << ", computed "
                                         << Format(computed) << ", error " << Format(error) << " above the tolerance "
                                         << Format(allowed);
}

// The message of the exception of type E that F raises, or a marker when it raises none.
template <typename E, typename F>
std::string MessageOf(F f) {
    try {
        f();
    } catch (const E& error) {
        return error.what();
    }
    return "<no exception>";
}

}  // namespace distrib_test
