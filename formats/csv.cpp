/*
 * Reads CSV records from a stream buffer and appends CSV fields to output lines. The first call to
 * Next lets DecideDialect consume the input through its first non-blank line and keep every
 * character in ahead_; Get and Peek replay that text before they return to the stream, so the
 * parser still sees the whole input. The writing functions only append to the caller's string;
 * separators and line ends between fields are the caller's to add.
 */
#include "formats/csv.h"

#include "formats/decimal_text.h"

namespace brindle {

namespace {

constexpr auto kEnd = std::char_traits<char>::eof();

// A line holding only "" is a record with one empty field, not a blank line, which is why the
// quoted flag is needed.
bool IsBlankLine(const CsvRecord& record, bool quoted) {
    return !quoted && record.fields.size() == 1 && record.fields.front().find_first_not_of(" \t") == std::string::npos;
}

}  // namespace

void CsvReader::DecideDialect() {
    decided_ = true;
    for (;;) {  // up to the end of the first line that is not blank, quoted line breaks included
        const std::size_t start = ahead_.size();
        bool inQuotes = false;
        int commas = 0, semicolons = 0;
        for (int c = input_.sbumpc(); c != kEnd; c = input_.sbumpc()) {
            const char ch = static_cast<char>(c);
            ahead_ += ch;
            // A doubled quote flips the state twice and so leaves it unchanged.
            if (ch == '"') inQuotes = !inQuotes;
            if (inQuotes) continue;
            if (ch == ',') ++commas;
            if (ch == ';') ++semicolons;
            if (ch == '\n' || ch == '\r') {
                if (ch == '\r' && input_.sgetc() == '\n') ahead_ += static_cast<char>(input_.sbumpc());
                break;
            }
        }
        const bool blank = ahead_.find_first_not_of(" \t\r\n", start) == std::string::npos;
        // A tie keeps the comma: "a;b,c" has one of each. Input made up of blank lines alone also
        // ends here, with the comma dialect.
        if (!blank || input_.sgetc() == kEnd) {
            if (semicolons > commas) dialect_ = kSemicolonDialect;
            return;
        }
    }
}

bool CsvReader::Next(CsvRecord& record) {
    if (!decided_) DecideDialect();
    const char separator = dialect_.separator;
    for (;;) {
        record.fields.clear();
        record.line = line_;
        record.unclosedQuote = false;
        std::string field;
        bool quoted = false, inQuotes = false, readAny = false, fieldQuoted = false;
        for (;;) {
            const int c = Get();
            if (c == kEnd) {
                // A last line without a line end still yields a record, while input that stops
                // right after a line end yields no extra empty one.
                if (!readAny) return false;
                record.unclosedQuote = inQuotes;
                break;
            }
            readAny = true;
            const char ch = static_cast<char>(c);
            if (inQuotes) {
                if (ch == '"') {
                    if (Peek() == '"') {
                        Get();
                        field += '"';
                    } else {
                        inQuotes = false;
                    }
                } else {
                    // A CRLF inside quotes counts as one line: its CR is passed over here and its
                    // LF counted. Both characters stay in the field.
                    if (ch == '\n' || (ch == '\r' && Peek() != '\n')) ++line_;
                    field += ch;
                }
            } else if (ch == separator) {
                record.fields.push_back(std::move(field));
                // A moved-from string has unspecified contents, so it is emptied before the next
                // field.
                field.clear();
                fieldQuoted = false;
            } else if (ch == '"' && field.empty() && !fieldQuoted) {
                inQuotes = quoted = fieldQuoted = true;
            } else if (ch == '\n' || ch == '\r') {
                if (ch == '\r' && Peek() == '\n') Get();
                ++line_;
                break;
            } else {
                field += ch;
            }
        }
        record.fields.push_back(std::move(field));
        // After a blank line the loop starts over, and record.line is taken again from the
        // advanced line_.
        if (!IsBlankLine(record, quoted)) return true;
    }
}

std::string CsvField(const std::string& text) {
    std::string field;
    AppendCsvField(field, text);
    return field;
}

void AppendCsvField(std::string& line, std::string_view text) {
    // Either separator is quoted, whichever the dialect, so that a reader that tells the dialect from the
    // header line counts only the separators.
    if (text.find_first_of("\"\r\n,;") == std::string_view::npos) {
        line += text;
        return;
    }
    line += '"';
    for (const char c : text) {
        if (c == '"') line += '"';
        line += c;
    }
    line += '"';
}

void AppendCsvNumber(std::string& line, double value, const CsvDialect& dialect) {
    // Only the text from here on is converted, so points in earlier fields stay: "a.b;" and 1.5
    // give "a.b;1,5".
    const std::size_t start = line.size();
    AppendShortestDecimal(line, value);
    if (dialect.decimalMark != '.')
        for (std::size_t i = start; i < line.size(); ++i)
            if (line[i] == '.') line[i] = dialect.decimalMark;
}

}  // namespace brindle
