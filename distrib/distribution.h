// The distribution family: `Distribution` holds up to three validated parameters and the support and
// gives the generic operations; `ContinuousDistribution` adds the generic quantile. Concrete classes
// override at least SetParameters (calling the inherited one first), Density, DistributionFunction,
// Mean and Variance.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>

#include "distrib/argument_error.h"

namespace distrib {

// Bounds of parameters and support: the largest 32-bit integer stands for "unbounded".
inline const Extended kUnbounded = 2147483647.0_x;
inline const Extended kQuantileTolerance = 5e-12_x;  // the change of X that ends Quantile's refinement

struct DistributionParameter {
    Extended value = 0.0_x;
    bool isInteger = false;
    Extended lowerBound = 0.0_x;  // exclusive
    Extended upperBound = 0.0_x;  // exclusive
};

class AbstractOperationError : public std::logic_error {
public:
    AbstractOperationError() : std::logic_error("Abstract Error") {}
};

class Distribution {
public:
    virtual ~Distribution() = default;
    Distribution(const Distribution&) = delete;
    Distribution& operator=(const Distribution&) = delete;

    // Virtual operations, in slot order.
    virtual bool SetParameters(Extended P1, Extended P2, Extended P3);
    virtual bool InSupport(Extended X) const;
    virtual Extended Density(Extended X) const;
    virtual Extended PointProbability(Extended X) const;
    virtual Extended DistributionFunction(Extended X) const;
    virtual Extended IntervalProbability(Extended A, Extended B) const;
    virtual Extended Quantile(const Extended& P) const;
    virtual bool HasMean() const;
    virtual bool HasVariance() const;
    virtual Extended Mean() const;
    virtual Extended Variance() const;
    virtual Extended StandardDeviation() const;
    virtual Extended RandomVariate() const;

    std::uint8_t ParameterCount() const { return parameterCount_; }
    const DistributionParameter& Parameter(int i) const { return parameters_[i - 1]; }
    Extended SupportLow() const { return supportLow_; }
    Extended SupportHigh() const { return supportHigh_; }

protected:
    Distribution() = default;
    void DeclareParameter(int i, Extended lowerBound, Extended upperBound, bool isInteger = false);

    std::uint8_t parameterCount_ = 0;
    std::array<DistributionParameter, 3> parameters_{};
    Extended supportLow_ = 0.0_x;
    Extended supportHigh_ = 0.0_x;

private:
    void ValidateParameter(int i) const;
};

// What a caller knows of F(x) - P at the points where the quantile search steers by little more than its
// sign: the widening of the first bracket, which goes by the sign alone, and a refinement pass whose Newton
// step would leave the bracket, which halves it instead. A caller that can bound F(x), and the density, from
// evaluations nearby may spare those evaluations; it is told of every evaluation the search makes.
class QuantileHints {
public:
    virtual ~QuantileHints() = default;
    // +1 or -1 when the sign of F(x) - P is certain, 0 when F(x) must be evaluated.
    virtual int KnownSide(Extended x) const = 0;
    // +1 or -1 when the sign of F(x) - P is certain and the density at x certainly so small that the
    // refinement pass at x halves its bracket: the density times the width of [lo, hi] narrowed by x is at
    // most 2 |F(x) - P|. 0 when F(x) and the density must be evaluated.
    virtual int HalvingSide(Extended x, Extended lo, Extended hi) const = 0;
    // The search evaluated F(x).
    virtual void Evaluated(Extended x, Extended F) = 0;
};

class ContinuousDistribution : public Distribution {
public:
    // The inverse distribution function: brackets the answer about the mean (two standard deviations,
    // widened geometrically) and refines it by Newton steps guarded by bisection, to 5e-12 absolute.
    Extended Quantile(const Extended& P) const override;

    // The sign of X - Quantile(P): +1 above it, -1 below, 0 equal (or a quantile that is not a number).
    // The same search as Quantile, with the same values and the same errors on the way, but ended as soon
    // as X lies outside its bracket, which always holds the answer: a comparison with X far from the
    // quantile's last refinements costs only the passes that bring the bracket past X.
    // With hints, the widening of the first bracket and each refinement pass ask them before evaluating F;
    // the answer is the same wherever what they say is what F and the density would say.
    int CompareWithQuantile(const Extended& X, const Extended& P, QuantileHints* hints = nullptr) const;

protected:
    ContinuousDistribution() = default;

private:
    // Quantile's search. Each refinement's bracket goes to `settled` before the density is taken; when
    // it answers true the search ends there with no value.
    using BracketTest = std::function<bool(Extended lo, Extended hi)>;
    std::optional<Extended> SearchQuantile(const Extended& P, const BracketTest& settled, QuantileHints* hints) const;
    // The sign of F(x) - P for the widening of the first bracket: from the hints, else by evaluating F.
    int ExpansionSide(Extended x, const Extended& P, QuantileHints* hints) const;
};

}  // namespace distrib
