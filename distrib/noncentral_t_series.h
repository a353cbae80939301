// The sweeps of the noncentral t series of AS 243 (Lenth 1989), written once for any floating type (the
// library's extended type, whatever it is on the platform). From the largest Poisson
// weight (j = k) the series is summed down to kLow and then up until the weight still outstanding times
// the next odd beta value is negligible:
//   sum_j [ sigma p_j I_y(j + 1/2, b) + q_j I_y(j + 1, b) ],  p_j, q_j the halved Poisson(lambda) weights.
// Every weight and every incomplete beta value follows from its neighbour by a recurrence, in the same
// operations in the same order whatever the caller, so two callers with the same type get the same bits.
// What varies is passed in: where the weights come from (Weights), what a step adds (Terms) and what a
// pass checks (Checks).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace distrib::series {

// One step of the halved Poisson weights p_j, q_j and, upward, the weight still outstanding.
template <typename Real>
struct Weight {
    Real p, q, outstanding;
};

// Upward weights recorded at an earlier evaluation, read back in order.
template <typename Real>
struct RecordedSteps {
    const Weight<Real>* steps = nullptr;
    std::size_t count = 0;
};

// Poisson weights p_j and q_j by their recurrences from those at k (the largest): downward
// p_j = p_(j+1) (j + 1) / lambda, upward p_j = p_(j-1) lambda / j, and q_j alike with j + 1/2. The
// distribution function's weights are halved, the density's are not; the recurrences are the same.
template <typename Real>
class WeightSteps {
public:
    WeightSteps(Real p0, Real q0, Real lambda) : p0_(p0), q0_(q0), p_(p0), q_(q0), lambda_(lambda) {}
    void Down(Real jj) {
        p_ = p_ * (jj + Real(1)) / lambda_;
        q_ = q_ * (jj + Real(1.5)) / lambda_;
    }
    void TurnUp() {
        p_ = p0_;
        q_ = q0_;
    }
    void Up(Real j) {
        p_ = p_ * lambda_ / j;
        q_ = q_ * lambda_ / (j + Real(0.5));
    }
    // Carries on from the weights p and q.
    void Resume(Real p, Real q) {
        p_ = p;
        q_ = q;
    }
    Real p() const { return p_; }
    Real q() const { return q_; }
    Real p0() const { return p0_; }
    Real q0() const { return q0_; }
    Real lambda() const { return lambda_; }

private:
    Real p0_, q0_, p_, q_, lambda_;
};

// The distribution function's weights, and the outstanding weight by subtraction from 1/2.
template <typename Real>
class PoissonWeights {
public:
    PoissonWeights(Real p0, Real q0, Real lambda) : steps_(p0, q0, lambda), s_(Real(0.5) - p0) {}
    Weight<Real> Down(Real jj) {
        steps_.Down(jj);
        s_ -= steps_.p();
        return {steps_.p(), steps_.q(), s_};
    }
    void TurnUp() { steps_.TurnUp(); }
    // Past the mode the weights fall faster than the geometric series p lambda / (j + 1 - lambda), which
    // bounds the true outstanding weight; the smaller of the two is taken. For large lambda the weight by
    // subtraction keeps the relative error of the starting weight (ln Gamma is good to about 2e-10
    // absolute): at lambda = 5e8 it levels off near 1e-9 instead of falling to 0, and without the bound the
    // sweep would run on for tens of millions of terms into denormal weights.
    Weight<Real> Up(Real j) {
        steps_.Up(j);
        s_ -= steps_.p();
        const Real p = steps_.p(), lambda = steps_.lambda();
        return {p, steps_.q(), j + Real(1) > lambda ? std::min(s_, p * lambda / (j + Real(1) - lambda)) : s_};
    }
    Real Outstanding() const { return s_; }
    RecordedSteps<Real> Recorded() const { return {}; }  // none: every weight comes from the recurrence
    // Carries on upward after `last` (none: from k) with the outstanding weight s.
    void ResumeUp(const Weight<Real>* last, Real s) {
        if (last != nullptr)
            steps_.Resume(last->p, last->q);
        else
            steps_.Resume(steps_.p0(), steps_.q0());
        s_ = s;
    }

private:
    WeightSteps<Real> steps_;
    Real s_;
};

// Where the sweeps start: the argument's terms at k (the incomplete beta values I_y(k + 1/2, b) and
// I_y(k + 1, b) and their first increments) and the indices.
template <typename Real>
struct SweepStart {
    Real y, b, sigma, k;
    std::int32_t kStart, kLow;
    Real xodd0, xeven0, godd0, geven0;
};

// The incomplete beta values of the series and their increments, a step at a time from k: downward
// I_y(j + 1/2, b) = I_y(j + 3/2, b) + g_j, upward the other way, and alike for j + 1; each step gives the
// term sigma p_j I_y(j + 1/2, b) + q_j I_y(j + 1, b). Upward, the weight still outstanding times the next
// odd beta value, I_y(j + 3/2, b), is what the series has left to add.
template <typename Real>
class BetaTerms {
public:
    explicit BetaTerms(const SweepStart<Real>& start) : start_(start), y_(start.y), b_(start.b), sigma_(start.sigma) {
        TurnUp();
    }
    // Back to the values at k, for the upward sweep.
    void TurnUp() {
        xodd_ = start_.xodd0;
        xeven_ = start_.xeven0;
        godd_ = start_.godd0;
        geven_ = start_.geven0;
    }
    Real Down(Real jj, const Weight<Real>& weight) {
        if (y_ > Real(0)) {
            godd_ = godd_ * (jj + Real(1.5)) / ((jj + Real(0.5) + b_) * y_);
            geven_ = geven_ * (jj + Real(2)) / ((jj + Real(1) + b_) * y_);
        }
        xodd_ += godd_;
        xeven_ += geven_;
        return sigma_ * weight.p * xodd_ + weight.q * xeven_;
    }
    Real Up(Real j, const Weight<Real>& weight) {
        xodd_ -= godd_;
        xeven_ -= geven_;
        const Real term = sigma_ * weight.p * xodd_ + weight.q * xeven_;
        godd_ = godd_ * y_ * (j - Real(0.5) + b_) / (j + Real(0.5));
        geven_ = geven_ * y_ * (j + b_) / (j + Real(1));
        return term;
    }
    Real Remaining(const Weight<Real>& weight) const { return weight.outstanding * (xodd_ - godd_); }
    template <typename Weights>
    void Finish(const Weights&) const {}

private:
    const SweepStart<Real>& start_;
    Real y_, b_, sigma_;
    Real xodd_ = Real(0), xeven_ = Real(0), godd_ = Real(0), geven_ = Real(0);
};

// Adds the series' terms below and above k to `result`: downward to kLow (at most 8 sqrt(lambda) + 1
// terms), then upward until checks.Negligible(terms.Remaining(weight)), which with the geometric bound on
// the outstanding weight passes within about 8 sqrt(lambda) + 40 terms.
//   Weights: Down(jj) and Up(j) give the Weight<Real> of each step, TurnUp() goes back to k; Recorded()
//            the upward weights read back from an earlier evaluation (a RecordedSteps, empty for none),
//            after which Up carries on.
//   Terms:   Down(jj, weight) and Up(j, weight) give each step's term, TurnUp() goes back to k,
//            Remaining(weight) what is left after an upward step, Finish(weights) sees the weights at the end.
//   Checks:  EndOfDownwardSweep() and EndOfPass(passes) (floating-point checks, or none), Continues(j)
//            (false stops the sweep with checks.RanOn()), Negligible(remaining).
// A weight is taken by reference, so that weights read back from memory are not copied at every pass; the
// weights, the terms and the checks are the sweep's own copies, which the compiler keeps in registers
// (passed by reference, the beta values went to memory at every pass, and a quantile took half as long
// again).
// Kept out of line: inlined into their callers, the sweeps kept the sum and the beta increments in memory,
// storing and reloading 80-bit values at every pass (about 17 ns a term instead of 10).
template <typename Real, typename Weights, typename Terms, typename Checks>
[[gnu::noinline]] Real SumSweeps(const SweepStart<Real>& start, Real result, Weights weights, Terms terms,
                                 Checks checks) {
    for (std::int32_t j = start.kStart - 1; j >= start.kLow; --j) {
        const Real jj = j;
        const auto& weight = weights.Down(jj);
        result += terms.Down(jj, weight);
    }
    checks.EndOfDownwardSweep();

    weights.TurnUp();
    terms.TurnUp();
    std::int32_t passes = 0;
    Real j = start.k + Real(1);
    // The recorded weights in a loop of their own: in one loop with the recurrence, the compiler kept the
    // beta values in memory.
    const RecordedSteps<Real> recorded = weights.Recorded();
    for (std::size_t i = 0; i < recorded.count; ++i, j += Real(1)) {
        if (!checks.Continues(j)) return checks.RanOn();
        const Weight<Real>& weight = recorded.steps[i];
        result += terms.Up(j, weight);
        checks.EndOfPass(++passes);
        if (checks.Negligible(terms.Remaining(weight))) return result;
    }
    for (;; j += Real(1)) {
        if (!checks.Continues(j)) return checks.RanOn();
        const auto& weight = weights.Up(j);
        result += terms.Up(j, weight);
        checks.EndOfPass(++passes);
        if (checks.Negligible(terms.Remaining(weight))) break;
    }
    terms.Finish(weights);
    return result;
}

}  // namespace distrib::series
