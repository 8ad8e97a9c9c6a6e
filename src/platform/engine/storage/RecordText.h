#pragma once
// The text form of the storage files: one record a line, fields separated by tabs, with
// backslash escapes for tab, newline, carriage return, NUL and backslash so that any value fits.
// Lines starting with '#' are comments. A line that does not end with a newline or has a bad
// escape is damaged and dropped, so one broken line never spoils the others.

#include <string>
#include <string_view>
#include <vector>

namespace pool::engine {

using Record = std::vector<std::string>;

/// One record as a line, newline included.
std::string formatRecord(const std::vector<std::string_view>& fields);

/// The records of a text, and how many of its lines were damaged.
struct ParsedRecords {
    std::vector<Record> records;
    int damagedLines = 0;
};

ParsedRecords parseRecords(std::string_view text);

}  // namespace pool::engine
