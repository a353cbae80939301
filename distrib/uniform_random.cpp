// UniformRandom: L'Ecuyer's (1988) combined multiplicative congruential generator with Schrage's
// factorisation, no shuffle table. Period about 2.3e18; results in [4.656613e-10, 0.9999999872].
#include <chrono>
#include <cmath>
#include <cstdint>
#include <random>

#include "distrib/numeric.h"

namespace distrib {

namespace {

struct GeneratorWords {
    std::int32_t seed1;
    std::int32_t seed2;
};

// A start-up draw of 2147483647 gives the word 2147483648, which the 32-bit word holds as -2^31.
std::int32_t SeedFromDraw(Extended r) {
    const auto word = static_cast<std::int64_t>(nearbyint(r * 2147483647.0_x)) + 1;
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(word));
}

// Seeded once when the program starts, from two clock-seeded uniform draws in [0, 1).
GeneratorWords SeedFromClock() {
    std::mt19937_64 source(
        static_cast<std::uint64_t>(std::chrono::high_resolution_clock::now().time_since_epoch().count()));
    std::uniform_real_distribution<double> uniform(0.0, 1.0);
    const Extended r1 = uniform(source);
    const Extended r2 = uniform(source);
    return {SeedFromDraw(r1), SeedFromDraw(r2)};
}

GeneratorWords words = SeedFromClock();

// One Schrage step of x -> multiplier * x mod modulus without 32-bit overflow.
std::int32_t Advance(std::int32_t x, std::int32_t multiplier, std::int32_t q, std::int32_t r, std::int32_t modulus) {
    // With x = -2^31 (a wrapped seed) the product would leave the 32-bit range; take it modulo 2^32
    // as the 32-bit arithmetic of the generator's words does.
    const std::int64_t next = static_cast<std::int64_t>(multiplier) * (x % q) - static_cast<std::int64_t>(r) * (x / q);
    auto wrapped = static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(next)));
    if (wrapped < 0)
        wrapped = static_cast<std::int32_t>(static_cast<std::uint32_t>(wrapped) + static_cast<std::uint32_t>(modulus));
    return wrapped;
}

}  // namespace

Extended UniformRandom() {
    words.seed1 = Advance(words.seed1, 40014, 53668, 12211, 2147483563);
    words.seed2 = Advance(words.seed2, 40692, 52774, 3791, 2147483399);
    std::int64_t z = static_cast<std::int64_t>(words.seed1) - words.seed2;
    if (z < 1) z += 2147483562;
    return static_cast<Extended>(z) * 4.656613e-10_x;
}

namespace testing {
void SetUniformSeeds(std::int32_t seed1, std::int32_t seed2) { words = {seed1, seed2}; }
}  // namespace testing

}  // namespace distrib
