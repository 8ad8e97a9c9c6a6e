/*
 * Builds the names, turn messages, foul messages and header text of an offline match, in English
 * or Arabic. The wording follows the computer level held by GameManager: at 0 two people share the
 * device and the names come from StaticStrings, while above 0 player 2 is the computer and the
 * word pairs below are used. Nothing is cached, so a changed level shows in the next text asked
 * for.
 */
#include "game/screens/OfflinePlayers.h"

#include "game/rules/FoulTexts.h"
#include "game/state/GameManager.h"
#include "game/state/StaticStrings.h"

#include <array>

namespace pool::game {

namespace {

struct Words {
    const char* english;
    const char* arabic;
    std::string in(bool arabicText) const { return arabicText ? arabic : english; }
};

constexpr Words kYou{"You", "أنت"};
constexpr Words kComputer{"Computer", "الحاسوب"};
constexpr Words kTheComputer{"The computer", "الحاسوب"};
constexpr Words kYourTurn{"It's your turn", "دورك"};
constexpr Words kComputersTurn{"The computer's turn", "دور الحاسوب"};
constexpr Words kPractice{"Practice", "تدريب"};
constexpr Words kLevel{"Level: ", "المستوى: "};
constexpr std::array<Words, 3> kLevels{{{"Easy", "سهل"}, {"Medium", "متوسط"}, {"Hard", "صعب"}}};

int computerLevel() { return GameManager::Instance().computerLevel; }

std::string levelName(bool arabic) {
    const int level = computerLevel();
    // Level 2 reads index 1, "Medium"; a level outside 1 to 3 gives an empty name instead of
    // reading past the array.
    return level >= 1 && level <= 3 ? kLevels[static_cast<std::size_t>(level - 1)].in(arabic) : std::string();
}

std::string twoPlayersName(int player, bool arabic) {
    if (player == 2)
        return std::string(arabic ? StaticStrings::offlineModePlayer2Name_Arabic : StaticStrings::offlineModePlayer2Name);
    return std::string(arabic ? StaticStrings::offlineModePlayer1Name_Arabic : StaticStrings::offlineModePlayer1Name);
}

}  // namespace

std::string offlinePlayerName(int player, bool arabic) {
    if (computerLevel() == 0) return twoPlayersName(player, arabic);
    if (player == 1) return kYou.in(arabic);
    return kComputer.in(arabic) + " (" + levelName(arabic) + ")";
}

std::string offlineTurnMessage(int player, bool arabic) {
    if (computerLevel() > 0) return (player == 2 ? kComputersTurn : kYourTurn).in(arabic);
    return arabic ? "دور " + twoPlayersName(player, true) : twoPlayersName(player, false) + " turn";
}

std::string offlineFoulMessage(const std::string& foul, int shooter, bool arabic) {
    // A text that maps to Foul::None has no Arabic form and stays as it was passed in.
    const Foul which = foulFromText(foul);
    const std::string text = arabic && which != Foul::None ? foulTextArabic(which) : foul;
    const bool computer = computerLevel() > 0 && shooter == 2;
    if (!arabic && foul.starts_with("You ")) {
        // Cutting three characters keeps the space after "You", so "You missed" by the computer
        // becomes "The computer missed".
        if (computer) return kTheComputer.english + foul.substr(3);
        if (computerLevel() == 0) return twoPlayersName(shooter, false) + foul.substr(3);
        return foul;
    }
    // The Arabic texts speak to the player: the computer's or the other player's foul says whose.
    if (computer) return kTheComputer.in(arabic) + ": " + text;
    if (computerLevel() == 0 && arabic) return twoPlayersName(shooter, true) + ": " + text;
    // Reached by English texts that don't begin with "You ", and by the Arabic text of the human's
    // own foul against the computer.
    return text;
}

std::string offlineHeaderText(bool arabic) {
    if (computerLevel() == 0) return kPractice.in(arabic);
    return kLevel.in(arabic) + levelName(arabic);
}

}  // namespace pool::game
