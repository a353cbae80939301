// The noncentral t series' recurrences in double, arranged for speed, for the two sums in double that the
// root search makes (the estimate it looks with, and the library's series summed again with a bound): the
// same recurrences as the library's sweeps (distrib/noncentral_t_series.h), but each step's ratio is formed
// from the index alone, off the chain of products that carries a weight or a beta increment from one step
// to the next, so that a step waits on one product instead of a product and a quotient. The quotients by
// the index are shared between the weights and the beta increments, and the weights' quotients by lambda
// become products with its reciprocal. The values differ from the library's sweeps in double in the last
// bits; each step's roundings are counted in method/series_in_double.cpp.
#pragma once

namespace brindle::double_series {

// The reciprocals an upward step at j takes: 1/j, 1/(j + 1/2), 1/(j + 1). The last is the next step's first.
class UpwardQuotients {
public:
    void Start(double j) { byNext_ = 1.0 / j; }
    void Step(double j) {
        byThis_ = byNext_;
        byHalf_ = 1.0 / (j + 0.5);
        byNext_ = 1.0 / (j + 1.0);
    }
    double byThis() const { return byThis_; }
    double byHalf() const { return byHalf_; }
    double byNext() const { return byNext_; }

private:
    double byThis_ = 0.0, byHalf_ = 0.0, byNext_ = 0.0;
};

// The halved Poisson weights p_j, q_j from those at k, and the weight still outstanding by subtraction from
// 1/2; Compensated, each subtraction's rounding error is kept and added back, so that over a long series it
// keeps the accuracy of the weights themselves.
template <bool Compensated>
class Weights {
public:
    Weights(double p0, double q0, double lambda)
        : p0_(p0), q0_(q0), p_(p0), q_(q0), lambda_(lambda), byLambda_(1.0 / lambda), s_(0.5 - p0) {}
    void Down(double jj) {
        p_ *= (jj + 1.0) * byLambda_;
        q_ *= (jj + 1.5) * byLambda_;
        Take(p_);
    }
    void TurnUp() {
        p_ = p0_;
        q_ = q0_;
    }
    void Up(const UpwardQuotients& by) {
        p_ *= lambda_ * by.byThis();
        q_ *= lambda_ * by.byHalf();
        Take(p_);
    }
    double p() const { return p_; }
    double q() const { return q_; }
    double lambda() const { return lambda_; }
    double Outstanding() const { return s_ + sError_; }

private:
    // s - p by Knuth's TwoSum: the rounded difference and its exact error.
    void Take(double p) {
        if constexpr (!Compensated) {
            s_ -= p;
            return;
        }
        const double difference = s_ - p;
        const double back = difference - s_;
        sError_ += (s_ - (difference - back)) + (-p - back);
        s_ = difference;
    }
    double p0_, q0_, p_, q_, lambda_, byLambda_, s_, sError_ = 0.0;
};

// The odd and even incomplete beta values I_y(j + 1/2, b), I_y(j + 1, b) and their increments from those
// at k, and each step's term sigma p_j I_y(j + 1/2, b) + q_j I_y(j + 1, b).
class BetaTerms {
public:
    BetaTerms(double y, double b, double sigma, double xodd0, double xeven0, double godd0, double geven0)
        : y_(y), b_(b), sigma_(sigma), xodd0_(xodd0), xeven0_(xeven0), godd0_(godd0), geven0_(geven0) {
        TurnUp();
    }
    void TurnUp() {
        xodd_ = xodd0_;
        xeven_ = xeven0_;
        godd_ = godd0_;
        geven_ = geven0_;
    }
    template <typename Weights>
    double Down(double jj, const Weights& weights) {
        if (y_ > 0.0) {
            godd_ *= (jj + 1.5) / ((jj + 0.5 + b_) * y_);
            geven_ *= (jj + 2.0) / ((jj + 1.0 + b_) * y_);
        }
        xodd_ += godd_;
        xeven_ += geven_;
        return sigma_ * weights.p() * xodd_ + weights.q() * xeven_;
    }
    template <typename Weights>
    double Up(double j, const UpwardQuotients& by, const Weights& weights) {
        xodd_ -= godd_;
        xeven_ -= geven_;
        const double term = sigma_ * weights.p() * xodd_ + weights.q() * xeven_;
        godd_ *= y_ * (j - 0.5 + b_) * by.byHalf();
        geven_ *= y_ * (j + b_) * by.byNext();
        return term;
    }
    // The odd beta value the next step starts from, x - g.
    double NextOdd() const { return xodd_ - godd_; }
    // The even beta value of the last step's term.
    double Even() const { return xeven_; }

private:
    double y_, b_, sigma_, xodd0_, xeven0_, godd0_, geven0_;
    double xodd_ = 0.0, xeven_ = 0.0, godd_ = 0.0, geven_ = 0.0;
};

}  // namespace brindle::double_series
