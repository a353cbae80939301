// The noncentral t series' recurrences in double, arranged for speed, for the two sums in double that the
// root search makes: the estimate it looks with (Weights and BetaTerms below, a series' odd and even parts
// in the two lanes of a pair) and the library's series summed again with a bound (method/series_in_double.cpp,
// which steps two series in the lanes, with these quotients and these operations at each step). The same
// recurrences as the library's sweeps (distrib/noncentral_t_series.h), but each step's ratio is formed
// from the index alone, off the chain of products that carries a weight or a beta increment from one step
// to the next, so that a step waits on one product instead of a product and a quotient. The quotients by
// the index are shared between the weights and the beta increments, and the weights' quotients by lambda
// become products with its reciprocal. The values differ from the library's sweeps in double in the last
// bits; each step's roundings are counted in method/series_in_double.cpp.
#pragma once

#include <cstdint>
#include <memory>

#include "method/double_pair.h"

namespace brindle::double_series {

// The odd and even lanes of a step: the weights {p_j, q_j}, the beta values {I_y(j + 1/2, b), I_y(j + 1, b)}
// and their increments. Both lanes of a step are the operations the scalar recurrences make, one
// instruction for the two.

// The reciprocals an upward step at j takes: 1/j, 1/(j + 1/2), 1/(j + 1). The last is the next step's first.
class UpwardQuotients {
public:
    void Start(double j) { beta_ = MakePair(0.0, 1.0 / j); }
    void Step(double j) {
        const DoublePair last = beta_;
        beta_ = 1.0 / (j + MakePair(0.5, 1.0));
        weights_ = SecondThenFirst(last, beta_);
    }
    // {1/j, 1/(j + 1/2)}: the weights' quotients.
    DoublePair weights() const { return weights_; }
    // {1/(j + 1/2), 1/(j + 1)}: the beta increments'.
    DoublePair beta() const { return beta_; }

private:
    DoublePair weights_ = MakePair(0.0, 0.0), beta_ = MakePair(0.0, 0.0);
};

// The halved Poisson weights p_j, q_j from those at k, and the weight still outstanding by subtraction from
// 1/2.
class Weights {
public:
    Weights(double p0, double q0, double lambda)
        : start_(MakePair(p0, q0)), w_(start_), lambda_(lambda), byLambda_(1.0 / lambda), s_(0.5 - p0) {}
    // jj, the index, in both lanes.
    void Down(DoublePair jj) {
        w_ *= (jj + MakePair(1.0, 1.5)) * byLambda_;
        s_ -= w_[0];
    }
    void TurnUp() { w_ = start_; }
    void Up(const UpwardQuotients& by) {
        w_ *= lambda_ * by.weights();
        s_ -= w_[0];
    }
    DoublePair pq() const { return w_; }
    double p() const { return w_[0]; }
    double q() const { return w_[1]; }
    double lambda() const { return lambda_; }
    double Outstanding() const { return s_; }

private:
    DoublePair start_, w_;
    double lambda_, byLambda_, s_;
};

// The odd and even incomplete beta values {I_y(j + 1/2, b), I_y(j + 1, b)} and their increments, a step at
// a time from those at k: downward the increments first and then the values, upward the other way.
class BetaSteps {
public:
    BetaSteps() = default;
    BetaSteps(double y, double b, double xodd0, double xeven0, double godd0, double geven0)
        : y_(y), b_(b), x0_(MakePair(xodd0, xeven0)), g0_(MakePair(godd0, geven0)), x_(x0_), g_(g0_) {}
    // Whether the steps start from the same values, and so step to the same bits.
    bool SameStart(const BetaSteps& other) const {
        return y_ == other.y_ && b_ == other.b_ && x0_[0] == other.x0_[0] && x0_[1] == other.x0_[1] &&
               g0_[0] == other.g0_[0] && g0_[1] == other.g0_[1];
    }
    // Back to the values at k, for the upward sweep.
    void TurnUp() {
        x_ = x0_;
        g_ = g0_;
    }
    // jj, the index, in both lanes.
    void Down(DoublePair jj) {
        if (y_ > 0.0) g_ *= (jj + MakePair(1.5, 2.0)) / ((jj + MakePair(0.5, 1.0) + b_) * y_);
        x_ += g_;
    }
    void Up(double j, const UpwardQuotients& by) {
        x_ -= g_;
        g_ *= y_ * (j + MakePair(-0.5, 0.0) + b_) * by.beta();
    }
    // The values of the last step.
    DoublePair x() const { return x_; }
    // The odd beta value the next step starts from, x - g.
    double NextOdd() const { return x_[0] - g_[0]; }

private:
    double y_ = 0.0, b_ = 0.0;
    DoublePair x0_ = MakePair(0.0, 0.0), g0_ = x0_, x_ = x0_, g_ = x0_;
};

// The beta values and each step's parts {p_j I_y(j + 1/2, b), q_j I_y(j + 1, b)}, whose sum, the first
// signed by sigma, is the step's term.
class BetaTerms {
public:
    BetaTerms(double y, double b, double xodd0, double xeven0, double godd0, double geven0)
        : steps_(y, b, xodd0, xeven0, godd0, geven0) {}
    void TurnUp() { steps_.TurnUp(); }
    template <typename Weights>
    DoublePair Down(DoublePair jj, const Weights& weights) {
        steps_.Down(jj);
        return weights.pq() * steps_.x();
    }
    template <typename Weights>
    DoublePair Up(double j, const UpwardQuotients& by, const Weights& weights) {
        steps_.Up(j, by);
        return weights.pq() * steps_.x();
    }
    double NextOdd() const { return steps_.NextOdd(); }
    BetaSteps steps() const { return steps_; }

private:
    BetaSteps steps_;
};

// The beta values of one sweep from k, kept as it steps, for a later sweep of the same argument from the same
// start (another delta of the same search, whose series starts at the same index) to read back instead of
// stepping: the same operations from the same values, so the same bits, for a load instead of a division and
// four additions. Downward the values after each step; upward the values and the weights' quotients after each
// step; and each way the steps' state after the last step kept, to go on from. One record per thread, the
// latest sweep's: the estimate keeps its sweeps there, the sums with a bound read them.
class BetaRecord {
public:
    static BetaRecord& OfThisThread();

    // Begins a record of the sweeps from k that `start` steps from, with room for the steps the sweeps can
    // take; returns where the downward values go (down of them) and where the upward ones go (up of them).
    struct Room {
        DoublePair* down;
        DoublePair* upValues;
        DoublePair* upQuotients;
    };
    Room Begin(const BetaSteps& start, double k, std::int32_t down, std::int32_t up);
    // The sweeps' ends: the steps taken each way and the state after the last of them.
    void EndDown(std::int32_t steps, const BetaSteps& state) {
        downCount_ = steps;
        downEnd_ = state;
    }
    void EndUp(std::int32_t steps, const BetaSteps& state, const UpwardQuotients& quotients) {
        upCount_ = steps;
        upEnd_ = state;
        upQuotientsEnd_ = quotients;
        valid_ = true;
    }

    // Whether the record is of sweeps from k that start as `start` does.
    bool Matches(const BetaSteps& start, double k) const { return valid_ && k == k_ && start.SameStart(start_); }
    std::int32_t downCount() const { return downCount_; }
    const DoublePair* down() const { return down_.get(); }
    const BetaSteps& downEnd() const { return downEnd_; }
    std::int32_t upCount() const { return upCount_; }
    const DoublePair* upValues() const { return upValues_.get(); }
    const DoublePair* upQuotients() const { return upQuotients_.get(); }
    const BetaSteps& upEnd() const { return upEnd_; }
    const UpwardQuotients& upQuotientsEnd() const { return upQuotientsEnd_; }

private:
    bool valid_ = false;
    BetaSteps start_, downEnd_, upEnd_;
    UpwardQuotients upQuotientsEnd_;
    double k_ = 0.0;
    std::int32_t downCount_ = 0, upCount_ = 0;
    // Grown as needed and never shrunk, and not filled when made: a page is touched only when a sweep gets
    // that far.
    std::unique_ptr<DoublePair[]> down_, upValues_, upQuotients_;
    std::int32_t downRoom_ = 0, upRoom_ = 0;
};

}  // namespace brindle::double_series
