// CentralTCdf: P(T <= t) for Student's t with an integer number of degrees of freedom by the classical
// finite series in theta = arctan(t / sqrt(n)) (Abramowitz and Stegun 26.7.3-4), with 2/pi taken as
// 0.636619772 for odd n, as the published tables of this test do. About n/2 terms; the angle, its sine
// and cosine, the term and the sum are each held in double precision.
#include <cmath>
#include <cstdint>

#include "method/extended.h"
#include "method/case_analysis.h"

namespace brindle {

namespace {
constexpr double kTwoOverPi = 0.636619772;
}

double CentralTCdf(std::int32_t df, double t) {
    const std::int64_t n = df;
    const double theta = std::atan2(t / sqrt(static_cast<double>(n)), 1.0);
    const double s = std::sin(theta);
    const double c = std::cos(theta);
    double sum = 0.0;
    if (n > 1) {
        std::int64_t i = n % 2 == 1 ? 3 : 2;
        double term = n % 2 == 1 ? c : 1.0;
        sum = term;
        // Each term is the last times c^2 (i-1)/i. The factor does not depend on the running term, so the
        // divisions of successive passes overlap; at the largest samples (a billion passes) this keeps
        // the series to a couple of seconds. Once the term has underflowed to 0 it adds nothing more.
        const double c2 = c * c;
        for (; i < n && term != 0.0; i += 2) {
            term = term * (c2 * static_cast<double>(i - 1) / static_cast<double>(i));
            sum = sum + term;
        }
        sum = s * sum;
    }
    if (n % 2 == 1) sum = (sum + theta) * kTwoOverPi;
    return (1.0 + sum) * 0.5;
}

}  // namespace brindle
