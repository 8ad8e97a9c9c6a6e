#pragma once
// The foul texts of the game state's `faultMessage`, to and from the referee's fouls.

#include "game/rules/RefereeRules.h"

#include <string>
#include <string_view>

namespace pool::game {

/// The English text of a foul; empty for Foul::None.
std::string foulText(Foul foul);

/// The Arabic companion of a foul's text; empty for Foul::None.
std::string foulTextArabic(Foul foul);

/// The foul a text names; Foul::None for the empty text or one the referee does not know.
Foul foulFromText(std::string_view text);

}  // namespace pool::game
