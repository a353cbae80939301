// The batch's CSV reading and writing.
#include "formats/csv.h"

#include <gtest/gtest.h>

#include <sstream>

namespace brindle {
namespace {

using Records = std::vector<std::vector<std::string>>;

// One CsvRecord serves all the calls, so the tests also depend on Next replacing the fields of the
// record before. Line numbers are collected when the caller passes a vector.
Records ReadAll(const std::string& text, std::vector<int>* lines = nullptr) {
    std::istringstream stream(text);
    CsvReader reader(stream);
    Records records;
    for (CsvRecord record; reader.Next(record);) {
        records.push_back(record.fields);
        if (lines) lines->push_back(record.line);
    }
    return records;
}

TEST(CsvReader, ReadsRecords) {
    struct Row {
        const char* name;
        std::string text;
        Records expected;
    };
    // The rows separate blank lines from empty data: a line of spaces and tabs is skipped, while a
    // lone comma gives two empty fields. Inside quotes a CRLF stays as it is and does not end the
    // record.
    const std::vector<Row> rows = {
        {"plain", "a,b\nc,d\n", {{"a", "b"}, {"c", "d"}}},
        {"no line end at the end", "a,b\nc,d", {{"a", "b"}, {"c", "d"}}},
        {"CRLF and lone CR", "a,b\r\nc,d\re,f\r\n", {{"a", "b"}, {"c", "d"}, {"e", "f"}}},
        {"blank lines skipped", "\na,b\n\n \t\n\r\nc,d\n\n", {{"a", "b"}, {"c", "d"}}},
        {"empty fields kept", ",\n,,x\n", {{"", ""}, {"", "", "x"}}},
        {"quoted comma, quote and line break",
         "\"a,1\",\"say \"\"hi\"\"\",\"two\r\nlines\"\n",
         {{"a,1", "say \"hi\"", "two\r\nlines"}}},
        {"a quoted empty field is not a blank line", "\"\"\n", {{""}}},
        {"blanks around fields stay", " a , b \n", {{" a ", " b "}}},
    };
    for (const Row& row : rows) EXPECT_EQ(ReadAll(row.text), row.expected) << row.name;
}

TEST(CsvReader, CountsLinesAndFlagsAnUnclosedQuote) {
    std::vector<int> lines;
    ReadAll("h\n\n\"x\ny\"\nz\n", &lines);
    EXPECT_EQ(lines, (std::vector<int>{1, 3, 5}));

    std::istringstream stream("a\n\"b,c\nd\n");
    CsvReader reader(stream);
    CsvRecord record;
    ASSERT_TRUE(reader.Next(record));
    EXPECT_FALSE(record.unclosedQuote);
    ASSERT_TRUE(reader.Next(record));
    EXPECT_TRUE(record.unclosedQuote);
    // With no closing quote the field runs to the end of the input, so commas and line breaks
    // become its text and no further record is left.
    EXPECT_EQ(record.fields, (std::vector<std::string>{"b,c\nd\n"}));
    EXPECT_FALSE(reader.Next(record));
}

TEST(CsvField, QuotesOnlyWhenNeeded) {
    EXPECT_EQ(CsvField("1.5"), "1.5");
    EXPECT_EQ(CsvField(""), "");
    EXPECT_EQ(CsvField("a,b"), "\"a,b\"");
    EXPECT_EQ(CsvField("say \"hi\""), "\"say \"\"hi\"\"\"");
    EXPECT_EQ(CsvField("two\nlines"), "\"two\nlines\"");
    // A round trip: what CsvField quotes, the reader must give back unchanged, including the CRLF.
    EXPECT_EQ(ReadAll(CsvField("x,\"y\"\r\nz") + ",end\n"), (Records{{"x,\"y\"\r\nz", "end"}}));
}

}  // namespace
}  // namespace brindle
