#include "formats/csv.h"

namespace brindle {

namespace {

constexpr auto kEnd = std::char_traits<char>::eof();

bool IsBlankLine(const CsvRecord& record, bool quoted) {
    return !quoted && record.fields.size() == 1 && record.fields.front().find_first_not_of(" \t") == std::string::npos;
}

}  // namespace

bool CsvReader::Next(CsvRecord& record) {
    for (;;) {
        record.fields.clear();
        record.line = line_;
        record.unclosedQuote = false;
        std::string field;
        bool quoted = false, inQuotes = false, readAny = false, fieldQuoted = false;
        for (;;) {
            const int c = input_.sbumpc();
            if (c == kEnd) {
                if (!readAny) return false;
                record.unclosedQuote = inQuotes;
                break;
            }
            readAny = true;
            const char ch = static_cast<char>(c);
            if (inQuotes) {
                if (ch == '"') {
                    if (input_.sgetc() == '"') {
                        input_.sbumpc();
                        field += '"';
                    } else {
                        inQuotes = false;
                    }
                } else {
                    if (ch == '\n' || (ch == '\r' && input_.sgetc() != '\n')) ++line_;
                    field += ch;
                }
            } else if (ch == ',') {
                record.fields.push_back(std::move(field));
                field.clear();
                fieldQuoted = false;
            } else if (ch == '"' && field.empty() && !fieldQuoted) {
                inQuotes = quoted = fieldQuoted = true;
            } else if (ch == '\n' || ch == '\r') {
                if (ch == '\r' && input_.sgetc() == '\n') input_.sbumpc();
                ++line_;
                break;
            } else {
                field += ch;
            }
        }
        record.fields.push_back(std::move(field));
        if (!IsBlankLine(record, quoted)) return true;
    }
}

std::string CsvField(const std::string& text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + '"';
}

}  // namespace brindle
