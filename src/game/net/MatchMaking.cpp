/*
 * Decides who the opponent is, converts the ready message to and from text, and tells when the
 * match scene may load. The functions keep no state and work on their arguments alone.
 */
#include "game/net/MatchMaking.h"

#include <charconv>

namespace pool::game {

namespace {

std::optional<std::string> valueOf(const std::map<std::string, std::string>& data, const char* key) {
    auto it = data.find(key);
    if (it == data.end()) return std::nullopt;
    return it->second;
}

std::optional<int> decimal(std::string_view text) {
    int value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be one number that fits an int: "7a" stops early, and an empty or
    // overflowing text fails too.
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

}  // namespace

OpponentIdentity identifyOpponent(const std::map<std::string, std::string>& data, bool joiner) {
    OpponentIdentity who;
    const auto loggedType = valueOf(data, "LoggedType");
    const auto name = valueOf(data, "PlayerName");
    // The login type is checked first, so data without it is rejected even when it holds a name.
    if (!loggedType) {
        who.name = kNoLoginTypeName;
        who.rejected = true;
        return who;
    }
    if (*loggedType == "Facebook") {
        // This login type is accepted even without a name, unlike the others below.
        who.name = name.value_or(kSocialGuestName);
        who.avatarUrl = valueOf(data, "PlayerAvatarUrl");
        return who;
    }
    if (name) {
        who.name = *name;
        return who;
    }
    who.name = joiner ? kJoinerSeesGuestName : kCreatorSeesGuestName;
    who.rejected = true;
    return who;
}

std::optional<ReadyMessage> parseReadyMessage(const std::string& text) {
    // "-1-7" splits at the second dash into -1 and 7. An empty text has no dash to find and gives
    // nothing.
    const auto dash = text.find('-', 1);  // a leading minus belongs to the first number
    if (dash == std::string::npos) return std::nullopt;
    auto index = decimal(std::string_view(text).substr(0, dash));
    auto time = decimal(std::string_view(text).substr(dash + 1));
    if (!index || !time) return std::nullopt;
    return ReadyMessage{*index, *time};
}

std::string readyMessage(int cueIndex, int cueTime) { return std::to_string(cueIndex) + "-" + std::to_string(cueTime); }

bool mayLoadGameScene(bool opponentReady, bool imReady, bool roomOwner, bool receivedInitPositions) {
    // The room owner does not wait for positions; the other device does, even when both are ready.
    return opponentReady && imReady && (roomOwner || receivedInitPositions);
}

}  // namespace pool::game
