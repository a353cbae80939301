// The confidence-limit search against the search that decides every step through the quantile: both run
// on the same df, T and p, and any difference (the value's bits, an error's type or message, or the
// floating-point flags left pending) is a finding.
//
// Input: a choice byte, then the bytes its fields consume (missing bytes read as 0). Bits 0-1 choose p
// (0.975, 0.025, 0.95, 0.05); bits 2-3 df (2 to 65 twice as often as up to a million or any sample size
// Compute accepts); bits 4-5 T: any bit pattern of a double (only with bit 6 set; otherwise as 1), a
// statistic between -1e-2 and -1e3, or the quantile of the chosen distribution at a dyadic delta
// m = i / 2^j (|m| < 1024) that the bisection visits (a tie), or one last bit either side of it.
// Statistics beyond -1e3 keep the quantile search busy for seconds, so only the bit patterns reach them.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "method/confidence_limits.h"
#include "distrib/floating_point.h"
#include "distrib/noncentral_t_distribution.h"
#include "fuzz/fuzz_check.h"
#include "reference/find_noncentrality_by_quantiles.h"
#include "reference/search_outcome.h"
#include "distrib/extended.h"

namespace {

using distrib::Extended;
using namespace distrib::literals;
using namespace distrib::functions;

class Reader {
public:
    Reader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    std::uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
    std::uint64_t Bits(int bytes) {
        std::uint64_t value = 0;
        for (int i = 0; i < bytes; ++i) value = value << 8 | Byte();
        return value;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_, at_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Reader in(data, size);
    const std::uint8_t choice = in.Byte();
    const Extended ps[] = {0.975_x, 0.025_x, 0.95_x, 0.05_x};
    const Extended p = ps[choice & 3];
    Extended df;
    switch (choice >> 2 & 3) {
        case 2: df = 2 + static_cast<Extended>(in.Bits(4) % 1000000); break;
        case 3: df = 2 + static_cast<Extended>(in.Bits(4) % 2147483644); break;
        default: df = 2 + in.Byte() % 64; break;
    }
    Extended T;
    int statistic = choice >> 4 & 3;
    // Bit patterns mostly give statistics beyond the search's reach, seconds each: a quarter of them.
    if (statistic == 0 && (choice & 0x40) == 0) statistic = 1;
    switch (statistic) {
        case 0: {
            const std::uint64_t bits = in.Bits(8);
            double value;
            std::memcpy(&value, &bits, sizeof value);
            T = value;
            break;
        }
        case 1: T = -ldexp(static_cast<Extended>(in.Bits(4)), -32) * pow(10.0_x, in.Byte() % 6 - 2); break;
        default: {
            const Extended m = ldexp(static_cast<Extended>(static_cast<std::int16_t>(in.Bits(2))),
                                             -5 - static_cast<int>(in.Byte() % 16));
            try {
                T = distrib::NoncentralTDistribution(df, m).Quantile(p);
            } catch (const std::exception&) {
                return 0;
            }
            const std::uint8_t nudge = in.Byte() % 3;
            if (nudge == 1) T = nextafter(T, -HUGE_VALL);
            if (nudge == 2) T = nextafter(T, HUGE_VALL);
            break;
        }
    }
    const std::string ours = brindle::reference::SearchOutcome(brindle::FindNoncentrality, df, T, p);
    const std::string reference =
        brindle::reference::SearchOutcome(brindle::reference::FindNoncentralityByQuantiles, df, T, p);
    char what[160];
    std::snprintf(what, sizeof what, "df %.0Lf, T %.21Lg, p %.3Lf\n", static_cast<long double>(df), static_cast<long double>(T), static_cast<long double>(p));
    brindle::fuzzing::Require(ours == reference, "the search agrees with the quantile search",
                              what + ours + "\n" + reference);
    return 0;
}
