// The value forms of the login and the player data: the registration's e-mail pattern (PCRE2),
// the coin labels, the cue-in-use record and the date-time records with their cool-down.

#include "game/social/EmailPattern.h"
#include "game/social/PlayerDataFormats.h"

#include <gtest/gtest.h>

#include <ctime>

namespace pool::game {
namespace {

// Checks the text formats of the login and player data against literal inputs and results, without
// a game or a server. The e-mail and label tests run through tables and name the failing input.
// For the cue and date-time records the writer and the parser are checked against each other, and
// the parsers must return nothing for text that is not exactly in form.
TEST(EmailPatternTest, AcceptsAndRefusesAddressesAsThePatternSays) {
    struct Case {
        const char* address;
        bool valid;
    };
    // Many refused rows are one step away from an accepted one, which pins the limits. The last
    // label, for example, passes with two characters (b.cd) and with 24, but not with one or 25.
    const Case cases[] = {
        {"player@example.com", true},
        {"first.last@example.co.uk", true},
        {"a@b.cd", true},
        {"user+tag@mail-host.org", true},
        {"o'neil@example.com", true},
        {"x_y-z@sub.domain.example", true},
        {"7@example.com", true},
        {"\"quoted name\"@example.com", true},
        {"user@[192.168.10.1]", true},
        {"user@example.c0m", true},
        {"Player@example.com", false},   // upper-case first letter
        {"playeR@example.com", false},   // upper-case before "@"
        {"player@Example.com", false},   // upper-case start of a label
        {"player@example.Com", false},   // upper-case in the last label
        {"two..dots@example.com", false},
        {".start@example.com", false},
        {"end.@example.com", false},
        {"noat.example.com", false},
        {"player@", false},
        {"@example.com", false},
        {"player@example", false},       // no dot before the last label
        {"player@example.c", false},     // a last label of one character
        {"player@example.abcdefghijklmnopqrstuvwxy", false},  // 25 characters
        {"player@example.abcdefghijklmnopqrstuvwx", true},    // 24 characters
        {"player@exa_mple.com", true},   // \w inside a label
        {"player@-example.com", false},
        {"user@[1234.1.1.1]", false},
        {"pl ayer@example.com", false},
        {"", false},
        {"\xff\xfe@example.com", false},  // not UTF-8
    };
    for (const Case& c : cases) EXPECT_EQ(isValidEmail(c.address), c.valid) << c.address;
}

TEST(CoinLabelTest, GroupsByThousandsWithBlanksAndShowsAtLeastTwoDigits) {
    // Zero is the exception to the padding: it stays "0", while 5 becomes "05". The sign counts
    // neither as a digit nor in the grouping, so -5 gives "-05" and -1234 gives "-1 234".
    const std::pair<long long, const char*> cases[] = {
        {0, "0"},           {5, "05"},         {7, "07"},           {10, "10"},
        {500, "500"},       {1000, "1 000"},   {1234567, "1 234 567"}, {15000000, "15 000 000"},
        {-5, "-05"},        {-1234, "-1 234"}, {999, "999"},         {100000, "100 000"},
    };
    for (const auto& [coins, text] : cases) EXPECT_EQ(coinLabelText(coins), text) << coins;
}

TEST(UsedCueRecordTest, WritesAndReadsTheFourQuotedIntegers) {
    EXPECT_EQ(usedCueRecord(3, 2, 1, 3), "'3';'2';'1';'3'");
    EXPECT_EQ(usedCueRecord(0, 0, 0, 0), "'0';'0';'0';'0'");
    auto parsed = parseUsedCueRecord("'3';'2';'1';'3'");
    ASSERT_TRUE(parsed);
    // The extra parentheses keep the macro from splitting its argument at the commas of the array.
    EXPECT_EQ(*parsed, (std::array<int, 4>{3, 2, 1, 3}));
    // In turn: empty text, three fields, five fields, a field that is no number, and an empty
    // field. Exactly four quoted integers are accepted.
    for (const char* bad : {"", "'3';'2';'1'", "'3';'2';'1';'3';'4'", "'a';'2';'1';'3'", "'3';;'1';'3'"})
        EXPECT_FALSE(parseUsedCueRecord(bad)) << bad;
}

TEST(DateTimeRecordTest, ARecordReadsBackAndItsCoolDownEndsADayLater) {
    std::tm local{};
    // tm counts years from 1900 and months from 0, so month 2 is March and is written as "03".
    local.tm_year = 2026 - 1900;
    local.tm_mon = 2;
    local.tm_mday = 14;
    local.tm_hour = 10;
    // -1 lets mktime find out whether daylight saving applies. As mktime takes local time, the
    // expected text is the same in any time zone.
    local.tm_isdst = -1;
    auto at = std::chrono::system_clock::from_time_t(std::mktime(&local));
    const std::string record = dateTimeRecord(at);
    EXPECT_EQ(record, "03/14/2026 10:00:00");
    // The round trip is exact because the time has whole seconds; the record has no room for
    // fractions.
    EXPECT_EQ(parseDateTimeRecord(record), at);
    EXPECT_DOUBLE_EQ(coolDownSecondsLeft(record, at + std::chrono::hours(24)), 0.0);
    EXPECT_DOUBLE_EQ(coolDownSecondsLeft(record, at + std::chrono::hours(23)), 3600.0);
    // The result is not cut off at zero: 25 hours later it is negative, so a caller has to treat
    // zero and below as ended. An empty record gives 0, meaning no wait.
    EXPECT_LT(coolDownSecondsLeft(record, at + std::chrono::hours(25)), 0.0);
    EXPECT_DOUBLE_EQ(coolDownSecondsLeft("", at), 0.0);
    // In turn: a month of one digit, a month above 12, missing seconds, and the wrong separators.
    for (const char* bad : {"3/14/2026 10:00:00", "13/14/2026 10:00:00", "03/14/2026 10:00", "03-14-2026 10:00:00"})
        EXPECT_FALSE(parseDateTimeRecord(bad)) << bad;
}

}  // namespace
}  // namespace pool::game
