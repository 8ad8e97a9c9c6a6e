/*
 * Translates fouls to texts and back through one table, so the two directions cannot drift apart.
 */
#include "game/rules/FoulTexts.h"

#include "game/state/StaticStrings.h"

#include <array>
#include <utility>

namespace pool::game {

namespace {
// Foul::None has no row: both lookups reach it by falling through. The count is part of the type
// and has to grow with a new row.
constexpr std::array<std::pair<Foul, std::string_view>, 7> kTexts{{
    {Foul::PotedCueBall, StaticStrings::potedCueBall},
    {Foul::FailedToHitSolid, StaticStrings::failedToHitSolid},
    {Foul::FailedToHitStriped, StaticStrings::failedToHitStriped},
    {Foul::FailedToHit8Ball, StaticStrings::failedToHit8Ball},
    {Foul::CueBallDidntStrike, StaticStrings::faultCueBallDidntStrike},
    {Foul::NoBandContact, StaticStrings::invalidShotNoBandContact},
    {Foul::InvalidStrike, StaticStrings::invalidStrike},
}};
}  // namespace

std::string foulText(Foul foul) {
    for (const auto& [f, text] : kTexts)
        if (f == foul) return std::string(text);
    return {};
}

// The comparison is exact, so a text that differs in a single character gives Foul::None.
Foul foulFromText(std::string_view text) {
    for (const auto& [f, t] : kTexts)
        if (t == text) return f;
    return Foul::None;
}

}  // namespace pool::game
