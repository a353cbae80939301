// The regression of Y on k predictors from summary statistics. The linear algebra (the Cholesky
// factorisation of the predictors' correlation matrix, beta and the inverse) is done in Extended and
// rounded to double; everything after it is written in the shapes of the analysis with one predictor, so
// that with k = 1 (where beta = r and the inverse is 1 exactly) every step is the same operation on the
// same doubles as AnalyseBivariate (bivariate_regression.cpp), and the test of the discrepancy is the
// very same code.
#include "method/multiple_regression.h"

#include <Eigen/Cholesky>
#include <Eigen/Core>
#include <algorithm>
#include <cmath>
#include <limits>
#include <exception>
#include <stdexcept>
#include <variant>

#include "distrib/floating_point.h"
#include "method/extended.h"

namespace brindle {

// Nearly collinear predictors. A published correlation matrix is usually given to three decimals, so each
// correlation is uncertain by its rounding, +-0.0005. How far that moves the predicted score was measured
// with k = 2 and 3 predictors whose correlations with each other are all equal (set to give the VIF), each
// correlating 0.3, 0.5 or 0.7 with Y: every correlation moved by +0.0005 or -0.0005 (all combinations of
// signs), the predicted score computed for every individual with predictor z scores in {-2, -1, 0, 1, 2},
// and the largest movement taken, in standard errors of estimate:
//
//   VIF              5      10      15      20      25      30
//   k=2, rxy=0.3  0.020   0.041   0.063   0.085   0.107   0.129
//   k=2, rxy=0.7  0.027   0.056   0.085   0.114   0.143   0.172
//   k=3, rxy=0.3  0.023   0.047   0.070   0.095   0.119   0.144
//   k=3, rxy=0.7  0.036   0.072   0.107   0.143   0.180   0.217
//
// The movement grows in proportion to the VIF and stays below 0.075 up to the usual limit of 10, where a
// predictor is called collinear. Above it the analysis computes, for the individual at hand, how far the
// rounding can move the predicted score (Caution, below), says it in a caution, and refuses only when that
// exceeds half the standard error for the new case: there the rounding alone could carry the individual
// across much of the test's range. That standard error grows with the individual's distance from the
// predictors' common direction, and so does the movement, so the refusal comes late and mostly with large
// samples: for three predictors with equal correlations, 0.7 with Y and z scores (2, -2, 1), the refusal
// begins at a VIF of about 460 with N = 40, 110 with N = 1000 and 80 with N = 10000. The tests hold the
// movement to the brute-force measurement over every corner of the box of rounded matrices.

namespace {

using Matrix = Eigen::Matrix<Extended, Eigen::Dynamic, Eigen::Dynamic>;
using Vector = Eigen::Matrix<Extended, Eigen::Dynamic, 1>;

constexpr double kLargestSampleSize = 2147483647.0;  // df and n are held as 32-bit integers

// The regression's parts that come out of the linear algebra, rounded to double.
struct Solution {
    std::vector<double> beta;
    std::vector<std::vector<double>> inverse;  // Rxx^-1
};

using Problem = MultipleProblem;
using Quantity = MultipleProblem::Quantity;

Problem Of(Problem::Kind kind, std::vector<std::size_t> variables = {}) {
    return {kind, Quantity::SampleSize, variables};
}

Problem NotFinite(Quantity quantity, std::vector<std::size_t> variables = {}) {
    return {Problem::Kind::NotFinite, quantity, variables};
}

std::optional<Problem> CheckShape(const MultipleInputs& in) {
    if (in.variables.size() < 2 || in.variables.size() > kMaxPredictors + 1u) return Of(Problem::Kind::PredictorCount);
    const std::size_t m = in.variables.size();
    if (in.correlations.size() != m || in.scores.size() != m - 1) return Of(Problem::Kind::ShapeMismatch);
    for (const auto& row : in.correlations)
        if (row.size() != m) return Of(Problem::Kind::ShapeMismatch);
    return std::nullopt;
}

std::optional<Problem> CheckFinite(const MultipleInputs& in) {
    const std::size_t m = in.variables.size(), k = m - 1;
    const auto& v = in.variables;
    if (!isfinite(in.n)) return NotFinite(Quantity::SampleSize);
    for (std::size_t i = 0; i < m; ++i) {
        if (!isfinite(v[i].mean)) return NotFinite(Quantity::Mean, {i});
        if (!isfinite(v[i].sd)) return NotFinite(Quantity::StandardDeviation, {i});
    }
    for (std::size_t i = 0; i < m; ++i)
        for (std::size_t j = 0; j < m; ++j)
            if (!isfinite(in.correlations[i][j])) return NotFinite(Quantity::Correlation, {i, j});
    for (std::size_t j = 0; j < k; ++j)
        if (!isfinite(in.scores[j])) return NotFinite(Quantity::Score, {j});
    if (!isfinite(in.obtained)) return NotFinite(Quantity::Score, {k});
    return std::nullopt;
}

std::optional<Problem> CheckValues(const MultipleInputs& in) {
    const std::size_t m = in.variables.size(), k = m - 1;
    const auto& v = in.variables;
    const auto& r = in.correlations;
    if (trunc(in.n) != in.n || in.n < static_cast<double>(k) + 2.0 || in.n > kLargestSampleSize)
        return Of(Problem::Kind::SampleSize);
    for (std::size_t i = 0; i < m; ++i)
        if (!(v[i].sd > 0.0)) return Of(Problem::Kind::StandardDeviation, {i});
    for (std::size_t i = 0; i < m; ++i)
        if (r[i][i] != 1.0) return Of(Problem::Kind::Diagonal, {i});
    for (std::size_t i = 0; i < m; ++i)
        for (std::size_t j = 0; j < m; ++j)
            if (i != j && !(r[i][j] > -1.0 && r[i][j] < 1.0)) return Of(Problem::Kind::Correlation, {i, j});
    for (std::size_t i = 0; i < m; ++i)
        for (std::size_t j = i + 1; j < m; ++j)
            if (r[i][j] != r[j][i]) return Of(Problem::Kind::Asymmetry, {i, j});
    return std::nullopt;
}

// beta and Rxx^-1 from the Cholesky factors, or the refusal for a matrix no sample can have.
std::variant<Problem, Solution> Solve(const MultipleInputs& in) {
    const auto m = static_cast<Eigen::Index>(in.variables.size()), k = m - 1;
    Matrix full(m, m);
    for (Eigen::Index i = 0; i < m; ++i)
        for (Eigen::Index j = 0; j < m; ++j)
            full(i, j) = in.correlations[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)];
    if (Eigen::LLT<Matrix>(full).info() != Eigen::Success) return Of(Problem::Kind::NotPositiveDefinite);

    const Eigen::LLT<Matrix> rxx(full.topLeftCorner(k, k));
    if (rxx.info() != Eigen::Success) return Of(Problem::Kind::NotPositiveDefinite);
    const Vector beta = rxx.solve(Vector(full.col(k).head(k)));
    const Matrix inverse = rxx.solve(Matrix::Identity(k, k));

    Solution s;
    s.beta.resize(static_cast<std::size_t>(k));
    s.inverse.assign(static_cast<std::size_t>(k), std::vector<double>(static_cast<std::size_t>(k)));
    for (Eigen::Index i = 0; i < k; ++i) {
        const auto u = static_cast<std::size_t>(i);
        s.beta[u] = static_cast<double>(beta(i));
        for (Eigen::Index j = 0; j < k; ++j)
            s.inverse[u][static_cast<std::size_t>(j)] = static_cast<double>(inverse(i, j));
    }
    return s;
}

// The checks in order and the linear algebra: the refusal, or beta and the inverse.
std::variant<Problem, Solution> CheckAndSolve(const MultipleInputs& in) {
    if (auto problem = CheckShape(in)) return *problem;
    if (auto problem = CheckFinite(in)) return *problem;
    if (auto problem = CheckValues(in)) return *problem;
    return Solve(in);
}

double RSquared(const MultipleInputs& in, const Solution& s) {
    const std::size_t k = s.beta.size();
    double rSquared = in.correlations[0][k] * s.beta[0];
    for (std::size_t j = 1; j < k; ++j) rSquared += in.correlations[j][k] * s.beta[j];
    return rSquared;
}

// The whole of the checks: also refused when the rounding to double leaves no error variance.
std::variant<Problem, Solution> Check(const MultipleInputs& in) {
    auto solved = CheckAndSolve(in);
    if (auto* s = std::get_if<Solution>(&solved); s != nullptr && !(RSquared(in, *s) < 1.0))
        return Of(Problem::Kind::NotPositiveDefinite);
    return solved;
}

std::optional<MultipleAnalysis::Caution> Caution(const MultipleInputs& in, const Solution& s);

// The regression in double and the test of the discrepancy, for inputs that passed Check.
MultipleAnalysis Analyse(const MultipleInputs& in, const Solution& s) {
    using distrib::Noted;
    using std::sqrt;
    const std::size_t k = in.variables.size() - 1;
    const auto n = static_cast<std::int32_t>(in.n);
    const Noted nMinusOne = Noted(n) - 1.0;
    const SampleVariable& y = in.variables[k];
    MultipleAnalysis result;
    result.standardized = s.beta;
    result.rSquared = RSquared(in, s);
    CaseAnalysis& a = result.individual;
    std::vector<double>& b = result.coefficients;
    for (std::size_t j = 0; j < k; ++j) {
        b.push_back(double((Noted(y.sd) / Noted(in.variables[j].sd)) * Noted(s.beta[j])));
        result.varianceInflation.push_back(s.inverse[j][j]);
    }
    Noted sumOfMeans = Noted(b[0]) * Noted(in.variables[0].mean);
    Noted sumOfScores = Noted(b[0]) * Noted(in.scores[0]);
    for (std::size_t j = 1; j < k; ++j) {
        sumOfMeans = sumOfMeans + Noted(b[j]) * Noted(in.variables[j].mean);
        sumOfScores = sumOfScores + Noted(b[j]) * Noted(in.scores[j]);
    }
    const Noted intercept = Noted(y.mean) - sumOfMeans;
    a.intercept = double(intercept);
    a.predicted = double(sumOfScores + intercept);
    a.seEstimate = double(Noted(y.sd) * sqrt((Noted(1.0) - Noted(result.rSquared)) *
                                             (nMinusOne / (Noted(n) - (static_cast<double>(k) + 1.0)))));
    // The sum over i, j of d_i d_j (Rxx^-1)_ij / (sx_i sx_j (n - 1)); its one term for k = 1, where the
    // inverse is 1, is (x - mx) * (x - mx) / (sx * sx * (n - 1.0)) bit for bit.
    Noted spread = 0.0;
    for (std::size_t i = 0; i < k; ++i) {
        const Noted di = Noted(in.scores[i]) - Noted(in.variables[i].mean);
        for (std::size_t j = 0; j < k; ++j) {
            const Noted dj = Noted(in.scores[j]) - Noted(in.variables[j].mean);
            const Noted term =
                di * dj * Noted(s.inverse[i][j]) / (Noted(in.variables[i].sd) * Noted(in.variables[j].sd) * nMinusOne);
            spread = i == 0 && j == 0 ? term : spread + term;
        }
    }
    TestDiscrepancy(a, in.obtained, n, n - static_cast<std::int32_t>(k) - 1, double(spread));
    result.caution = Caution(in, s);
    return result;
}

// The predictors above the collinearity limit and how far the rounding of every correlation by
// kCorrelationRounding moves the predicted score: with z the individual's predictor z scores and
// w = Rxx^-1 z, d predicted / d r_jy = sy w_j and d predicted / d r_ij = -sy (w_i beta_j + w_j beta_i) for
// i < j. The larger of the first-order bound (the sum of their sizes times the rounding) and the exact
// movement at the two corners of the box of rounded matrices that the signs of those slopes point to, where
// the movement is largest to first order; infinite when a rounded matrix is no correlation matrix at all.
std::optional<MultipleAnalysis::Caution> Caution(const MultipleInputs& in, const Solution& s) {
    const std::size_t k = s.beta.size();
    MultipleAnalysis::Caution caution;
    for (std::size_t j = 0; j < k; ++j)
        if (s.inverse[j][j] > kMaxVarianceInflation) caution.predictors.push_back(j);
    if (caution.predictors.empty()) return std::nullopt;
    const auto size = static_cast<Eigen::Index>(k);
    Eigen::VectorXd z(size), beta(size);
    Eigen::MatrixXd inverse(size, size), rxx(size, size);
    Eigen::VectorXd rxy(size);
    for (Eigen::Index i = 0; i < size; ++i) {
        const auto u = static_cast<std::size_t>(i);
        z(i) = (in.scores[u] - in.variables[u].mean) / in.variables[u].sd;
        beta(i) = s.beta[u];
        rxy(i) = in.correlations[u][k];
        for (Eigen::Index j = 0; j < size; ++j) {
            inverse(i, j) = s.inverse[u][static_cast<std::size_t>(j)];
            rxx(i, j) = in.correlations[u][static_cast<std::size_t>(j)];
        }
    }
    const Eigen::VectorXd w = inverse * z;
    Eigen::MatrixXd slopeRxx = Eigen::MatrixXd::Zero(size, size);  // d predicted / d r_ij, i < j, over sy
    double slopes = w.cwiseAbs().sum();
    for (Eigen::Index i = 0; i < size; ++i)
        for (Eigen::Index j = i + 1; j < size; ++j) {
            slopeRxx(i, j) = -(w(i) * beta(j) + w(j) * beta(i));
            slopes += std::fabs(slopeRxx(i, j));
        }
    double movement = slopes;
    for (const double direction : {1.0, -1.0}) {
        Eigen::MatrixXd movedRxx = rxx;
        Eigen::VectorXd movedRxy = rxy;
        for (Eigen::Index i = 0; i < size; ++i) {
            movedRxy(i) += direction * kCorrelationRounding * (w(i) < 0 ? -1.0 : 1.0);
            for (Eigen::Index j = i + 1; j < size; ++j)
                movedRxx(i, j) = movedRxx(j, i) += direction * kCorrelationRounding * (slopeRxx(i, j) < 0 ? -1.0 : 1.0);
        }
        const Eigen::LLT<Eigen::MatrixXd> factors(movedRxx);
        if (factors.info() != Eigen::Success) {
            movement = std::numeric_limits<double>::infinity();
            break;
        }
        movement = std::max(movement, std::fabs(z.dot(factors.solve(movedRxy) - beta)) / kCorrelationRounding);
    }
    caution.movement = kCorrelationRounding * in.variables[k].sd * movement;
    return caution;
}

// The analysis, or the refusal where the rounding of the correlations moves the prediction too far.
std::variant<Problem, MultipleAnalysis> Analysed(const MultipleInputs& in, const Solution& s) {
    MultipleAnalysis analysis = Analyse(in, s);
    if (analysis.caution) {
        const double limit = kLargestRoundingMovement * analysis.individual.seNewCase;
        if (!(analysis.caution->movement <= limit)) {
            Problem problem = Of(Problem::Kind::Collinear, analysis.caution->predictors);
            problem.movement = analysis.caution->movement;
            problem.limit = limit;
            return problem;
        }
    }
    return analysis;
}

}  // namespace

std::optional<MultipleProblem> CheckMultipleInputs(const MultipleInputs& inputs) {
    auto checked = Check(inputs);
    if (auto* problem = std::get_if<Problem>(&checked)) return *problem;
    const Solution& s = std::get<Solution>(checked);
    bool collinear = false;
    for (std::size_t j = 0; j < s.beta.size(); ++j) collinear = collinear || s.inverse[j][j] > kMaxVarianceInflation;
    if (!collinear) return std::nullopt;
    try {
        auto analysed = Analysed(inputs, s);
        if (auto* problem = std::get_if<Problem>(&analysed)) return *problem;
    } catch (const distrib::FloatingPointError&) {  // the analysis itself will say so
        distrib::ClearFloatingPointFlags();
    }
    return std::nullopt;
}

MultipleAnalysis AnalyseMultiple(const MultipleInputs& inputs) {
    auto checked = Check(inputs);
    if (std::holds_alternative<Problem>(checked))
        throw std::invalid_argument("The inputs of the analysis with several predictors did not pass its checks.");
    auto analysed = Analysed(inputs, std::get<Solution>(checked));
    if (std::holds_alternative<Problem>(analysed))
        throw std::invalid_argument("The inputs of the analysis with several predictors did not pass its checks.");
    return std::get<MultipleAnalysis>(std::move(analysed));
}

std::variant<MultipleProblem, MultipleAnalysis> CheckAndAnalyseMultiple(const MultipleInputs& inputs) {
    auto checked = Check(inputs);
    if (auto* problem = std::get_if<Problem>(&checked)) return *problem;
    return Analysed(inputs, std::get<Solution>(checked));
}

}  // namespace brindle
