// A refusal as every front end receives it: what kind of problem it is, the field it concerns and the
// text to show. Front ends put the focus on their own widget for the field; none reads the text to learn
// what went wrong.
#pragma once

#include <string>

#include "method/messages.h"

namespace brindle {

// The field a refusal concerns.
struct Field {
    enum class Kind {
        None,          // no one field: the analysis failed, or the problem is in no field the user can reach
        Input,         // input `input` (1 to 8) of the analysis with one predictor
        SampleSize,    // the sample size of the analysis with several predictors
        GridCell,      // the grid's cell in `row` and `column` (GridColumn)
        MatrixCell,    // the correlation of the variables in rows `row` and `column` of the grid
        Correlations,  // the correlation matrix as a whole
    };
    Kind kind = Kind::None;
    int input = 0;
    int row = 0;
    int column = 0;

    static Field Input(int k) { return {Kind::Input, k, 0, 0}; }
    static Field SampleSize() { return {Kind::SampleSize, 0, 0, 0}; }
    static Field GridCell(int row, int column) { return {Kind::GridCell, 0, row, column}; }
    static Field MatrixCell(int row, int column) { return {Kind::MatrixCell, 0, row, column}; }
    static Field Correlations() { return {Kind::Correlations, 0, 0, 0}; }
    bool operator==(const Field&) const = default;
};

enum class RefusalKind {
    Missing,       // a field left empty
    NotANumber,    // a text that is not a number the field takes
    OutOfRange,    // a number outside what its field takes (an SD of 0, a correlation of 1, N of 3)
    BadName,       // a variable's name that cannot be used
    Inconsistent,  // numbers that cannot all hold together (an impossible t, a matrix no sample can have)
    Unreliable,    // predictors too nearly collinear for the equation to be trusted
    Unreadable,    // a file that cannot be read, or not as what it should be
    Fault,         // the computation failed (an overflow, a score beyond the limits' reach)
};

struct Refusal {
    RefusalKind kind = RefusalKind::Fault;
    Field field;
    std::string text;
    bool operator==(const Refusal&) const = default;
};

// Passes every message on, and keeps the text of the last warning: the refusal of a routine that tells
// its refusals through a Messenger.
class WarningKeeper : public Messenger {
public:
    explicit WarningKeeper(Messenger& messenger) : messenger_(messenger) {}
    void Beep() override { messenger_.Beep(); }
    void Warning(const std::string& text) override {
        last = text;
        messenger_.Warning(text);
    }
    void Information(const std::string& text) override { messenger_.Information(text); }
    bool Confirmation(const std::string& text) override { return messenger_.Confirmation(text); }
    void Error(const std::string& text) override { messenger_.Error(text); }
    std::string last;

private:
    Messenger& messenger_;
};

}  // namespace brindle
