// The cells of a row of results, which the CSV and the JSON writers both lay out: shared by their two
// files, and by nothing else.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "casework/result_table.h"

namespace brindle {

// One column of a row of results, as both formats write it.
struct Cell {
    enum class Kind { Text, Input, Result, Count, Note };  // Note: a text, null in JSON when empty
    Kind kind = Kind::Text;
    std::string name;
    std::string text;             // Text and Input: as given
    std::optional<double> value;  // Input: as read, empty when not a number; Result: empty when not computed
    std::optional<int> count;     // Count (the degrees of freedom): empty when not computed
};

// The row's cells, in the table's column order, without the error.
std::vector<Cell> Cells(const TableLayout& layout, const ResultRow& row);
std::vector<Cell> Cells(const MultipleTableLayout& layout, const MultipleResultRow& row);

}  // namespace brindle
