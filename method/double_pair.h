// Two doubles worked on together, lane by lane: each lane is rounded exactly as the same scalar operation
// would round it, so a computation in pairs gives the bits of the two scalar ones. With GCC and Clang the
// pair is a 16-byte vector (one SSE2 register on x86-64, and one instruction for both lanes); elsewhere a
// plain struct with the same operations (which BRINDLE_PLAIN_DOUBLE_PAIR selects everywhere, to test it).
#pragma once

namespace brindle {

#if defined(__GNUC__) && !defined(BRINDLE_PLAIN_DOUBLE_PAIR)
typedef double DoublePair __attribute__((vector_size(16)));

inline DoublePair MakePair(double first, double second) { return DoublePair{first, second}; }
// {a[1], b[0]}: the second lane of a beside the first of b.
inline DoublePair SecondThenFirst(DoublePair a, DoublePair b) { return __builtin_shufflevector(a, b, 1, 2); }
#else
struct DoublePair {
    double lane[2];
    double operator[](int i) const { return lane[i]; }
    double& operator[](int i) { return lane[i]; }
};

inline DoublePair MakePair(double first, double second) { return DoublePair{{first, second}}; }
inline DoublePair SecondThenFirst(DoublePair a, DoublePair b) { return MakePair(a[1], b[0]); }
inline DoublePair operator+(DoublePair a, DoublePair b) { return MakePair(a[0] + b[0], a[1] + b[1]); }
inline DoublePair operator-(DoublePair a, DoublePair b) { return MakePair(a[0] - b[0], a[1] - b[1]); }
inline DoublePair operator*(DoublePair a, DoublePair b) { return MakePair(a[0] * b[0], a[1] * b[1]); }
inline DoublePair operator/(DoublePair a, DoublePair b) { return MakePair(a[0] / b[0], a[1] / b[1]); }
inline DoublePair operator-(DoublePair a) { return MakePair(-a[0], -a[1]); }
inline DoublePair operator+(DoublePair a, double b) { return MakePair(a[0] + b, a[1] + b); }
inline DoublePair operator+(double a, DoublePair b) { return MakePair(a + b[0], a + b[1]); }
inline DoublePair operator-(DoublePair a, double b) { return MakePair(a[0] - b, a[1] - b); }
inline DoublePair operator/(DoublePair a, double b) { return MakePair(a[0] / b, a[1] / b); }
inline DoublePair operator-(double a, DoublePair b) { return MakePair(a - b[0], a - b[1]); }
inline DoublePair operator*(DoublePair a, double b) { return MakePair(a[0] * b, a[1] * b); }
inline DoublePair operator*(double a, DoublePair b) { return MakePair(a * b[0], a * b[1]); }
inline DoublePair operator/(double a, DoublePair b) { return MakePair(a / b[0], a / b[1]); }
inline DoublePair& operator+=(DoublePair& a, DoublePair b) { return a = a + b; }
inline DoublePair& operator-=(DoublePair& a, DoublePair b) { return a = a - b; }
inline DoublePair& operator*=(DoublePair& a, DoublePair b) { return a = a * b; }
inline DoublePair& operator+=(DoublePair& a, double b) { return a = a + b; }
inline DoublePair& operator-=(DoublePair& a, double b) { return a = a - b; }
#endif

// With GCC on x86-64, a sweep in pairs is compiled twice, the second time for processors with AVX2, and the
// loader picks the one the processor runs: the same operations in the three-operand form, without the
// register copies SSE2's two-operand instructions need. Fused multiply-adds are not enabled, so each lane
// rounds as before and both versions give the same bits. Elsewhere (Clang takes no clones of templates) the
// sweep is compiled once; either way it is kept out of line.
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__) && defined(__ELF__) && \
    !defined(BRINDLE_PLAIN_DOUBLE_PAIR)
#define BRINDLE_PAIR_SWEEP __attribute__((target_clones("avx2", "default")))
#else
#define BRINDLE_PAIR_SWEEP [[gnu::noinline]]
#endif

}  // namespace brindle
