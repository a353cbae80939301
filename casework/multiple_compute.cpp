/*
 * Runs an analysis from start to finish and turns whatever stops it into a text for the user and,
 * where one applies, a place on the form. RunMultipleCompute hands the inputs to
 * CheckAndAnalyseMultiple, which gives back either a problem or an analysis. A problem goes to
 * MultipleRefusal, which picks kind, field and text; an analysis goes on to ComputeLimits.
 * Problems hold variable indices and no names, so they can be translated only beside the inputs
 * they were found in. An exception from either step ends as a Fault without a field. CautionText
 * works afterwards, on an analysis that was accepted with a caution.
 */
#include "casework/multiple_compute.h"

#include <exception>
#include <utility>
#include <variant>

#include "casework/multiple_worksheet.h"
#include "casework/report.h"
#include "distrib/floating_point.h"
#include "formats/decimal_text.h"
#include "method/confidence_limits.h"

namespace brindle {

namespace {

// A number as the report prints it, to `decimals` places.
std::string ReportNumber(double value, int decimals = 4) { return ReportFormat("%.*f", decimals, value); }

// Three names give "a, b and c", two give "a and b", one stands alone, and an empty list gives an
// empty text.
std::string JoinNames(const std::vector<std::string>& names) {
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0) text += i + 1 == names.size() ? " and " : ", ";
        text += names[i];
    }
    return text;
}

// Gives the words that refusal::NotFinite sets between "The" and "is not a finite number", so they
// carry no article and no full stop.
std::string NotFiniteWhat(const MultipleProblem& p, const MultipleInputs& in) {
    const auto name = [&](std::size_t at) { return in.variables[p.variables[at]].name; };
    // The criterion is the last variable: among three variables, index 2 is the obtained score and
    // 0 and 1 are predictors. The test for empty comes first because a problem with the sample
    // size is worded without naming a variable.
    const bool obtained = !p.variables.empty() && p.variables[0] + 1 == in.variables.size();
    switch (p.quantity) {
        case MultipleProblem::Quantity::SampleSize: return "sample size";
        case MultipleProblem::Quantity::Mean: return "mean of " + name(0);
        case MultipleProblem::Quantity::StandardDeviation: return "standard deviation of " + name(0);
        case MultipleProblem::Quantity::Correlation: return "correlation in row " + name(0) + ", column " + name(1);
        case MultipleProblem::Quantity::Score:
            return (obtained ? "individual's obtained score on " : "individual's score on ") + name(0);
    }
    return "input";
}

// Covers the same quantities as NotFiniteWhat, one giving the place and the other the words. A
// quantity added to one must be added to the other, or its refusal falls through to the general
// return at the end.
Field NotFiniteField(const MultipleProblem& p) {
    const auto row = [&](std::size_t at) { return static_cast<int>(p.variables[at]); };
    switch (p.quantity) {
        case MultipleProblem::Quantity::SampleSize: return Field::SampleSize();
        case MultipleProblem::Quantity::Mean: return Field::GridCell(row(0), kMeanColumn);
        case MultipleProblem::Quantity::StandardDeviation: return Field::GridCell(row(0), kSdColumn);
        case MultipleProblem::Quantity::Correlation: return Field::MatrixCell(row(0), row(1));
        case MultipleProblem::Quantity::Score: return Field::GridCell(row(0), kScoreColumn);
    }
    return {};
}

}  // namespace

// Reads the inputs by the problem's indices without checking their range, so both arguments must
// belong to the same check.
Refusal MultipleRefusal(const MultipleProblem& p, const MultipleInputs& in) {
    using Kind = MultipleProblem::Kind;
    // Here `at` is a position in p.variables, not a variable's index: if p.variables is {2, 0},
    // name(0) is the name of variable 2.
    const auto name = [&](std::size_t at) { return in.variables[p.variables[at]].name; };
    const auto row = [&](std::size_t at) { return static_cast<int>(p.variables[at]); };
    const auto& r = in.correlations;
    switch (p.kind) {
        case Kind::PredictorCount:
            // The count of variables includes the criterion, so one is taken off. With no
            // variables at all the unsigned subtraction would wrap to a huge count, hence the 0,
            // which brings the text that asks for a predictor.
            return {RefusalKind::OutOfRange,
                    {},
                    refusal::PredictorCount(in.variables.empty() ? 0 : in.variables.size() - 1)};
        case Kind::ShapeMismatch: return {RefusalKind::Inconsistent, {}, refusal::ShapeMismatch()};
        case Kind::NotFinite:
            return {RefusalKind::NotANumber, NotFiniteField(p), refusal::NotFinite(NotFiniteWhat(p, in))};
        case Kind::SampleSize:
            return {RefusalKind::OutOfRange, Field::SampleSize(), refusal::SampleSize(in.n, in.variables.size() - 1)};
        case Kind::StandardDeviation:
            return {RefusalKind::OutOfRange, Field::GridCell(row(0), kSdColumn),
                    refusal::StandardDeviation(name(0), in.variables[p.variables[0]].sd)};
        case Kind::Diagonal:
            return {RefusalKind::Inconsistent, Field::MatrixCell(row(0), row(0)),
                    refusal::Diagonal(name(0), r[p.variables[0]][p.variables[0]])};
        case Kind::Correlation:
            return {RefusalKind::OutOfRange, Field::MatrixCell(row(0), row(1)),
                    refusal::Correlation(name(0), name(1), r[p.variables[0]][p.variables[1]])};
        // The text quotes both cells, while the field can point to only one of them, the first
        // named.
        case Kind::Asymmetry:
            return {RefusalKind::Inconsistent, Field::MatrixCell(row(0), row(1)),
                    refusal::Asymmetry(name(0), name(1), r[p.variables[0]][p.variables[1]],
                                       r[p.variables[1]][p.variables[0]])};
        case Kind::NotPositiveDefinite:
            return {RefusalKind::Inconsistent, Field::Correlations(), refusal::NotPositiveDefinite()};
        // The correlations may well hold together here, so the kind is Unreliable and not
        // Inconsistent. The field is the whole matrix, because the text can name several
        // predictors.
        case Kind::Collinear: {
            std::vector<std::string> names;
            for (std::size_t at = 0; at < p.variables.size(); ++at) names.push_back(name(at));
            return {RefusalKind::Unreliable, Field::Correlations(), refusal::Collinear(names, p.movement, p.limit)};
        }
    }
    return {RefusalKind::Inconsistent, {}, refusal::ShapeMismatch()};
}

std::string CautionText(const std::vector<std::string>& variableNames, const MultipleAnalysis& analysis) {
    if (!analysis.caution) return {};
    // The caution's indices count the predictors from 0 and serve both the names and the inflation
    // factors. The names must therefore be in the order of the analysed variables.
    std::vector<std::string> named;
    for (const std::size_t j : analysis.caution->predictors)
        named.push_back(variableNames.at(j) + " (VIF " + ReportNumber(analysis.varianceInflation[j], 2) + ")");
    const bool one = named.size() == 1;
    // A standard error that is not above 0 gives a share of 0 instead of a division by zero.
    // Otherwise a movement of 0.5 against a standard error of 2 reads "0.5000 (0.25 of its
    // standard error".
    const double seNewCase = analysis.individual.seNewCase;
    return JoinNames(named) + (one ? " is" : " are") +
           " nearly collinear with the other predictors: rounding the published correlations to three decimals can "
           "move the predicted score by up to " +
           ReportNumber(analysis.caution->movement) + " (" +
           ReportNumber(seNewCase > 0 ? analysis.caution->movement / seNewCase : 0, 2) +
           " of its standard error for a new case).";
}

MultipleComputeResult RunMultipleCompute(const MultipleInputs& inputs, Messenger& messenger) {
    MultipleComputeResult result;
    try {
        // Floating-point flags stay raised until cleared, so one left by earlier arithmetic could
        // be taken for a fault of this analysis.
        distrib::ClearFloatingPointFlags();
        auto analysed = CheckAndAnalyseMultiple(inputs);
        if (const auto* problem = std::get_if<MultipleProblem>(&analysed)) {
            result.outcome = ComputeOutcome::InputRefused;
            result.refusal = MultipleRefusal(*problem, inputs);
            messenger.Warning(result.refusal->text);
            return result;
        }
        result.analysis = std::move(std::get<MultipleAnalysis>(analysed));
        ComputeLimits(result.analysis.individual, inputs.limits, messenger);
        // Set only after the limits are done: an exception in ComputeLimits must not leave a
        // result marked as a success.
        result.outcome = ComputeOutcome::Success;
    } catch (const std::exception& error) {
        // The flags that the failed arithmetic raised are cleared here too, so that they do not
        // outlive this call.
        distrib::ClearFloatingPointFlags();
        // Only a floating-point fault gets the advice about typing errors and units; another
        // exception is shown in its own words.
        const bool arithmetic = dynamic_cast<const distrib::FloatingPointError*>(&error) != nullptr;
        const std::string text = arithmetic ? refusal::ArithmeticFault(error.what()) : error.what();
        messenger.Error(text);
        // Starts again from an empty result, whose outcome is Failed. The analysis may already
        // have been moved in when the limits threw, and must not be returned beside a refusal.
        result = MultipleComputeResult{};
        result.refusal = Refusal{RefusalKind::Fault, {}, text};
    }
    return result;
}

namespace refusal {

std::string PredictorCount(std::size_t k) {
    if (k == 0) return "The analysis needs at least one predictor besides the criterion. Add a predictor.";
    return "The analysis takes at most " + std::to_string(kMaxPredictors) + " predictors; " + std::to_string(k) +
           " were given. Choose the predictors to use.";
}

std::string ShapeMismatch() {
    return "The correlation matrix needs one row and one column for each variable, and the individual one "
           "score for each predictor. Check that every variable has its correlations and the individual's "
           "score.";
}

std::string NotFinite(const std::string& what) {
    return "The " + what + " is not a finite number. Check the value entered for it.";
}

// With three predictors the text asks for at least 5. The upper end is the largest signed 32-bit
// integer.
std::string SampleSize(double n, std::size_t k) {
    return "The sample size (N = " + NumberText(n) + ") must be a whole number from " + std::to_string(k + 2) +
           " (two more than the number of predictors) to 2147483647. Check the sample size.";
}

std::string StandardDeviation(const std::string& name, double sd) {
    return "The standard deviation of " + name + " (" + NumberText(sd) +
           ") must be greater than 0. Check the standard deviation of " + name + ".";
}

std::string Diagonal(const std::string& name, double value) {
    return "The correlation of " + name + " with itself must be 1, not " + NumberText(value) +
           ". Check the diagonal of the correlation matrix.";
}

std::string Correlation(const std::string& a, const std::string& b, double r) {
    return "The correlation between " + a + " and " + b + " (" + NumberText(r) +
           ") must lie between -1 and 1, excluding -1 and 1 themselves. Check the correlation between " + a + " and " +
           b + ".";
}

std::string Asymmetry(const std::string& a, const std::string& b, double ab, double ba) {
    return "The correlation matrix is not symmetric: row " + a + ", column " + b + " holds " + NumberText(ab) +
           " but row " + b + ", column " + a + " holds " + NumberText(ba) + ". Check both cells.";
}

std::string ArithmeticFault(const std::string& fault) {
    return "The equation cannot be computed from these statistics: its arithmetic leaves the range of numbers a "
           "computer holds (" + fault + "). Check the means, standard deviations and scores for typing errors; "
           "values as far apart as 1e300 and 1e-300 cannot be combined, so give them in units that keep them "
           "nearer 1.";
}

std::string NotPositiveDefinite() {
    return "These correlations cannot all hold in one sample (the correlation matrix of the predictors and the "
           "criterion is not positive definite). Check the correlations for typing errors, and that they all "
           "come from the same sample.";
}

std::string Collinear(const std::vector<std::string>& names, double movement, double limit) {
    // Chooses the wording in two places, "The predictor age is" or "The predictors age and memory
    // are".
    const bool one = names.size() == 1;
    return std::string(one ? "The predictor " : "The predictors ") + JoinNames(names) + (one ? " is" : " are") +
           " so closely predicted by the other predictors (variance inflation factor above " +
           NumberText(kMaxVarianceInflation) +
           ") that the regression equation cannot be trusted for this individual: rounding the published "
           "correlations to three decimals alone can move the predicted score by up to " +
           ReportNumber(movement) + ", more than half its standard error for a new case (" + ReportNumber(limit) +
           "). Check their correlations, or leave out one of them.";
}

}  // namespace refusal

}  // namespace brindle
