#include <cmath>
#include <cstdint>

#include "distrib/floating_point.h"
#include "distrib/numeric.h"

namespace distrib {

Extended IntegerPower(Extended x, std::int32_t n) {
    FloatingPointScope scope;
    // Negating as unsigned keeps n = -2^31 defined, whose magnitude does not fit the signed type.
    std::uint32_t m = n < 0 ? 0u - static_cast<std::uint32_t>(n) : static_cast<std::uint32_t>(n);
    if (m == 0) return 1.0_x;
    Extended r = 1.0_x;
    for (;;) {  // one pass per bit of M: at most 32
        if (m & 1u) r *= x;
        m >>= 1;
        // Leaving before the squaring avoids an overflow in a power the result does not use.
        if (m == 0) break;
        x *= x;
    }
    return scope.Checked(n < 0 ? 1.0_x / r : r);
}

Extended RealPower(Extended base, Extended exponent) {
    FloatingPointScope scope;
    if (exponent == 0.0_x) return 1.0_x;
    if (base == 0.0_x && exponent > 0.0_x) return 0.0_x;
    if (exponent == trunc(exponent) && fabs(exponent) <= 2147483647.0_x)
        return IntegerPower(base, static_cast<std::int32_t>(exponent));
    return scope.Checked(exp(exponent * log(base)));
}

std::int32_t FloorToInteger(Extended x) {
    // Below 2^31 in size, from the nearest whole number (the rounding mode is to nearest), converted through
    // double, which holds it exactly: the same value as below, where such an x raises nothing, without the
    // change of the x87's rounding control that converting x itself takes.
    if (isless(fabs(x), 2147483648.0_x)) {
        Extended whole = NearestInteger(x);
        if (whole > x) whole -= 1.0_x;
        return static_cast<std::int32_t>(static_cast<double>(whole));
    }
    FloatingPointScope scope;
    const Extended truncated = trunc(x);
    // The low 32 bits of the 64-bit truncation, as the 32-bit word would hold them.
    const auto wide = fabs(truncated) < 9.2e18_x ? static_cast<std::int64_t>(truncated) : 0;
    auto t = static_cast<std::uint32_t>(static_cast<std::uint64_t>(wide));
    if (x - truncated < 0.0_x) --t;
    return scope.Checked(static_cast<std::int32_t>(t));
}

}  // namespace distrib
