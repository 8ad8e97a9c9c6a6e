/*
 * Turns lists of fields into escaped text lines and back. Because formatRecord escapes tabs and
 * newlines inside fields, a raw tab in the text is a field boundary and a raw newline a record
 * boundary. parseRecords can therefore split on newlines first and hand single lines to parseLine,
 * which undoes the escapes and rejects what the writer would not produce.
 */
#include "RecordText.h"

#include <optional>

namespace pool::engine {

namespace {

void appendEscaped(std::string& out, std::string_view field) {
    for (char c : field) {
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\0':
                out += "\\0";
                break;
            default:
                out += c;
        }
    }
}

// The inverse of appendEscaped: an escape added to one switch must be added to the other, or
// written values come back as damaged lines.
std::optional<char> unescaped(char code) {
    switch (code) {
        case '\\':
            return '\\';
        case 't':
            return '\t';
        case 'n':
            return '\n';
        case 'r':
            return '\r';
        case '0':
            return '\0';
        default:
            return std::nullopt;
    }
}

// Starts with one field and adds another at each tab, so empty fields survive: a, tab, tab, b
// gives three fields with an empty middle one. How many fields are right is left to the caller.
std::optional<Record> parseLine(std::string_view line) {
    Record fields(1);
    for (std::size_t i = 0; i < line.size(); ++i) {
        char c = line[i];
        if (c == '\t') {
            fields.emplace_back();
        } else if (c == '\\') {
            // The index moves on to the escape's code letter; a backslash at the end of the line
            // has none.
            if (++i == line.size()) return std::nullopt;
            auto plain = unescaped(line[i]);
            if (!plain) return std::nullopt;
            fields.back() += *plain;
        } else if (c == '\r' || c == '\0') {
            return std::nullopt;  // never written raw: the line is damaged
        } else {
            fields.back() += c;
        }
    }
    return fields;
}

}  // namespace

std::string formatRecord(const std::vector<std::string_view>& fields) {
    std::string line;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i) line += '\t';
        appendEscaped(line, fields[i]);
    }
    line += '\n';
    return line;
}

ParsedRecords parseRecords(std::string_view text) {
    ParsedRecords parsed;
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        // Text after the last newline may have been cut short, so it is counted as damaged even if
        // it would parse.
        if (end == std::string_view::npos) {  // a torn last line
            ++parsed.damagedLines;
            break;
        }
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end + 1);
        // Blank lines and comments, such as a file's header, are skipped without counting as
        // damage.
        if (line.empty() || line.front() == '#') continue;
        if (auto record = parseLine(line)) {
            parsed.records.push_back(std::move(*record));
        } else {
            ++parsed.damagedLines;
        }
    }
    return parsed;
}

}  // namespace pool::engine
