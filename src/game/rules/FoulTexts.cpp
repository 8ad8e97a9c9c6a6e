/*
 * Translates between the referee's fouls and their English and Arabic texts by searching one
 * table, so both directions stay in step.
 */
#include "game/rules/FoulTexts.h"

#include "game/state/StaticStrings.h"

#include <array>

namespace pool::game {

namespace {
struct FoulWords {
    Foul foul;
    std::string_view english, arabic;
};
// A new foul needs a row here and a larger count. A count above the number of rows would leave
// blank rows that read as Foul::None with empty text.
constexpr std::array<FoulWords, 7> kTexts{{
    {Foul::PotedCueBall, StaticStrings::potedCueBall, StaticStrings::potedCueBall_Arabic},
    {Foul::FailedToHitSolid, StaticStrings::failedToHitSolid, StaticStrings::failedToHitSolid_Arabic},
    {Foul::FailedToHitStriped, StaticStrings::failedToHitStriped, StaticStrings::failedToHitStriped_Arabic},
    {Foul::FailedToHit8Ball, StaticStrings::failedToHit8Ball, StaticStrings::failedToHit8Ball_Arabic},
    {Foul::CueBallDidntStrike, StaticStrings::faultCueBallDidntStrike, StaticStrings::faultCueBallDidntStrike_Arabic},
    {Foul::NoBandContact, StaticStrings::invalidShotNoBandContact, StaticStrings::invalidShotNoBandContact_Arabic},
    {Foul::InvalidStrike, StaticStrings::invalidStrike, StaticStrings::invalidStrike_Arabic},
}};
}  // namespace

std::string foulText(Foul foul) {
    for (const FoulWords& w : kTexts)
        if (w.foul == foul) return std::string(w.english);
    return {};
}

std::string foulTextArabic(Foul foul) {
    for (const FoulWords& w : kTexts)
        if (w.foul == foul) return std::string(w.arabic);
    return {};
}

// Matches the whole English text exactly, letter case included; an Arabic text gives Foul::None.
Foul foulFromText(std::string_view text) {
    for (const FoulWords& w : kTexts)
        if (w.english == text) return w.foul;
    return Foul::None;
}

}  // namespace pool::game
