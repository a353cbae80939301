/*
 * Turns one result row into a single line of JSON text. Both overloads get their cells from Cells,
 * as the CSV writer does, and pass them to one builder that picks text, number or null by the kind
 * of cell. A row without an analysis counts as refused, which alone decides whether the error is
 * written.
 */
#include <cmath>
#include <nlohmann/json.hpp>

#include "casework/result_cells.h"
#include "casework/result_table.h"
#include "casework/variant_profile.h"

namespace brindle {

namespace {

std::string JsonRowOf(const std::vector<Cell>& cells, bool refused, const std::string& error) {
    // The ordered type keeps keys in the order they are inserted; plain nlohmann::json would sort
    // them by name.
    nlohmann::ordered_json object;
    for (const Cell& cell : cells) {
        switch (cell.kind) {
            case Cell::Kind::Text: object[cell.name] = cell.text; break;
            case Cell::Kind::Note:
                if (cell.text.empty())
                    object[cell.name] = nullptr;
                else
                    object[cell.name] = cell.text;
                break;
            case Cell::Kind::Input:
                // An input without a number keeps its text, so a refused entry stays visible in
                // the output.
                if (cell.value)
                    object[cell.name] = *cell.value;
                else
                    object[cell.name] = cell.text;
                break;
            case Cell::Kind::Result:
                // JSON has no infinity or NaN, so such a result becomes null, like one not
                // computed.
                if (cell.value && std::isfinite(*cell.value))
                    object[cell.name] = *cell.value;
                else
                    object[cell.name] = nullptr;
                break;
            case Cell::Kind::Count:
                if (cell.count)
                    object[cell.name] = *cell.count;
                else
                    object[cell.name] = nullptr;
                break;
        }
    }
    object["brindle_version"] = BrindleVersion();
    if (refused) object["error"] = error;
    // Replacement characters for bytes that are not UTF-8, rather than an exception over a field's bytes.
    return object.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace

std::string JsonRow(const TableLayout& layout, const ResultRow& row) {
    return JsonRowOf(Cells(layout, row), !row.analysis, row.error);
}

std::string JsonRow(const MultipleTableLayout& layout, const MultipleResultRow& row) {
    return JsonRowOf(Cells(layout, row), !row.analysis, row.error);
}

}  // namespace brindle
