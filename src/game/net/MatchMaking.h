#pragma once
// The rules of match-making that the room part of the back-end glue applies: who the opponent is
// from their public data, the ready message, and when the match scene may load.

#include <map>
#include <optional>
#include <string>

namespace pool::game {

/// What the opponent's public data says about them.
struct OpponentIdentity {
    std::string name;                      // "PlayerName", or a fallback name
    std::optional<std::string> avatarUrl;  // a social-network picture to download first
    bool rejected = false;                 // the data is not usable: the reveal ends in the notice
};

/// Fallback names of an opponent whose data lacks a name.
inline constexpr const char* kSocialGuestName = "Guest857643";
inline constexpr const char* kJoinerSeesGuestName = "Guest568253";
inline constexpr const char* kCreatorSeesGuestName = "Guest675824";
inline constexpr const char* kNoLoginTypeName = "Guest453678";

/// The opponent-data rule; `joiner` is true on the device that joined the room.
OpponentIdentity identifyOpponent(const std::map<std::string, std::string>& data, bool joiner);

/// The opponent's cue index and cue time from a ready message "3-7"; nothing when malformed.
struct ReadyMessage {
    int cueIndex = 0;
    int cueTime = 0;
};
std::optional<ReadyMessage> parseReadyMessage(const std::string& text);
/// The ready message of this device.
std::string readyMessage(int cueIndex, int cueTime);

/// Both devices are ready and, on the joiner, the rack has arrived: the match scene may load.
bool mayLoadGameScene(bool opponentReady, bool imReady, bool roomOwner, bool receivedInitPositions);

}  // namespace pool::game
