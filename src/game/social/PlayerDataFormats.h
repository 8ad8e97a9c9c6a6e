#pragma once
// The value formats of the player's data records and their labels: the coin label ("0,0" with
// blanks for the commas), the cue-in-use record, and the local date-time of the gift and request
// records with its 24-hour cool-down.

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pool::game {

/// The balance as the coin labels and shop prices show it: "0" for none, otherwise grouped by
/// thousands with blanks and at least two digits (7 -> "07", 1234567 -> "1 234 567", -5 -> "-05").
std::string coinLabelText(std::int64_t coins);

/// "'index';'power';'aim';'time'".
std::string usedCueRecord(int index, int power, int aim, int time);
/// The four integers of a cue-in-use record; nothing when it is not four integers.
std::optional<std::array<int, 4>> parseUsedCueRecord(std::string_view record);

/// The local time in the records' pattern "MM/dd/yyyy HH:mm:ss".
std::string dateTimeRecord(std::chrono::system_clock::time_point at);
/// The moment a record names, read as local time; nothing for any other text.
std::optional<std::chrono::system_clock::time_point> parseDateTimeRecord(std::string_view record);
/// Seconds left of the 24-hour cool-down that began at `record` (0 for an empty or unreadable
/// record; zero or less once it is over).
double coolDownSecondsLeft(std::string_view record, std::chrono::system_clock::time_point now);

}  // namespace pool::game
