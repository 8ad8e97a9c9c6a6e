#pragma once
// Who plays an offline match, as the match screen names them: two players on one device
// ("Player 1", "Player 2"), or the player against the computer ("You", "Computer (Easy)"). The
// turn and foul messages name the player they are about, so the computer's fouls are its own.

#include <string>

namespace pool::game {

/// The header's name of player 1 or 2 in the current offline match.
std::string offlinePlayerName(int player, bool arabic);
/// "Player 2 turn", "It's your turn", "The computer's turn".
std::string offlineTurnMessage(int player, bool arabic);
/// A foul of `shooter` (the English foul text of the game state): "You ..." becomes the shooter's.
std::string offlineFoulMessage(const std::string& foul, int shooter, bool arabic);
/// What the header says between the players: "Practice", or the computer's level.
std::string offlineHeaderText(bool arabic);

}  // namespace pool::game
