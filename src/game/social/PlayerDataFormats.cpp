/*
 * Converts balances, cue records and local date-times to text, and reads the last two back. The
 * readers are strict: they return nothing instead of a partly read value, so a caller needs a
 * single check. The cool-down builds on the date-time reader, which accepts the pattern the writer
 * produces. No state is kept, but date-times follow the device's time zone, so a record read in
 * another zone names another moment.
 */
#include "game/social/PlayerDataFormats.h"

#include <charconv>
#include <cstdio>
#include <ctime>
#include <vector>

namespace pool::game {

std::string coinLabelText(std::int64_t coins) {
    if (coins == 0) return "0";
    // The negation is done unsigned because the lowest 64-bit value has no positive counterpart
    // and a signed negation would overflow.
    std::uint64_t magnitude = coins < 0 ? 0 - static_cast<std::uint64_t>(coins) : static_cast<std::uint64_t>(coins);
    std::string digits = std::to_string(magnitude);
    if (digits.size() < 2) digits.insert(0, "0");
    std::string grouped;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A blank goes in where the digits still to come are a multiple of three: for 1234567 at i
        // = 1 (six left) and i = 4 (three left). The test i > 0 keeps "123" from starting with a
        // blank.
        if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ' ';
        grouped += digits[i];
    }
    return coins < 0 ? "-" + grouped : grouped;
}

std::string usedCueRecord(int index, int power, int aim, int time) {
    auto quoted = [](int v) { return "'" + std::to_string(v) + "'"; };
    return quoted(index) + ";" + quoted(power) + ";" + quoted(aim) + ";" + quoted(time);
}

std::optional<std::array<int, 4>> parseUsedCueRecord(std::string_view record) {
    std::array<int, 4> values{};
    std::size_t item = 0;
    std::size_t begin = 0;
    // The loop also runs with begin at the very end, so a trailing ';' yields one more, empty item
    // and the record is refused. After the last real item begin is size + 1, which ends the loop.
    while (begin <= record.size()) {
        std::size_t end = record.find(';', begin);
        if (end == std::string_view::npos) end = record.size();
        std::string text;
        for (char c : record.substr(begin, end - begin))
            if (c != '\'') text += c;
        if (item >= values.size()) return std::nullopt;
        auto [last, ec] = std::from_chars(text.data(), text.data() + text.size(), values[item]);
        // from_chars stops at the first character it cannot use, so "12a" is caught by comparing
        // last with the end; ec catches numbers too large for an int.
        if (text.empty() || ec != std::errc() || last != text.data() + text.size()) return std::nullopt;
        ++item;
        begin = end + 1;
    }
    if (item != values.size()) return std::nullopt;
    return values;
}

std::string dateTimeRecord(std::chrono::system_clock::time_point at) {
    std::time_t t = std::chrono::system_clock::to_time_t(at);
    std::tm local{};
    localtime_r(&t, &local);
    char text[32];
    std::strftime(text, sizeof text, "%m/%d/%Y %H:%M:%S", &local);
    return text;
}

std::optional<std::chrono::system_clock::time_point> parseDateTimeRecord(std::string_view record) {
    // Exactly "MM/dd/yyyy HH:mm:ss": the widths and separators are fixed.
    constexpr std::string_view kShape = "00/00/0000 00:00:00";
    if (record.size() != kShape.size()) return std::nullopt;
    for (std::size_t i = 0; i < kShape.size(); ++i) {
        bool digit = record[i] >= '0' && record[i] <= '9';
        // A digit must stand exactly where the shape has '0', and any other place must match its
        // separator. This is why number() below can ignore the result of from_chars.
        if ((kShape[i] == '0') != digit || (!digit && record[i] != kShape[i])) return std::nullopt;
    }
    auto number = [&](std::size_t at, std::size_t width) {
        int v = 0;
        std::from_chars(record.data() + at, record.data() + at + width, v);
        return v;
    };
    std::tm local{};
    local.tm_mon = number(0, 2) - 1;
    local.tm_mday = number(3, 2);
    local.tm_year = number(6, 4) - 1900;
    local.tm_hour = number(11, 2);
    local.tm_min = number(14, 2);
    local.tm_sec = number(17, 2);
    // -1 lets mktime work out whether daylight saving time applied at that local time.
    local.tm_isdst = -1;
    // Digits alone cannot give a negative number, so only month and day need a lower bound: month
    // "00" becomes -1 and day "00" stays 0.
    if (local.tm_mon < 0 || local.tm_mon > 11 || local.tm_mday < 1 || local.tm_mday > 31 || local.tm_hour > 23 ||
        local.tm_min > 59 || local.tm_sec > 59)
        return std::nullopt;
    std::time_t t = std::mktime(&local);
    if (t == static_cast<std::time_t>(-1)) return std::nullopt;
    return std::chrono::system_clock::from_time_t(t);
}

double coolDownSecondsLeft(std::string_view record, std::chrono::system_clock::time_point now) {
    auto start = parseDateTimeRecord(record);
    if (!start) return 0;
    // With a record two hours old the result is 22 * 3600 = 79200 seconds.
    auto end = *start + std::chrono::hours(24);
    return std::chrono::duration<double>(end - now).count();
}

}  // namespace pool::game
