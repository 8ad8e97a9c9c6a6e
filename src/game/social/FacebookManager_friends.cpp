// FacebookManager: the social-network friends who do not play yet, for the friends screen.

#include "game/social/FacebookFriendsMenu.h"
#include "game/social/FacebookManager.h"
#include "game/state/GameManager.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Log.h"
#include "platform/social/SocialPlatform.h"

#include <nlohmann/json.hpp>

namespace pool::game {

namespace {
// The fields asked for are the ones the loop below reads. Without the name an entry would be
// skipped; without the id or picture it would be added with an empty text in that place.
constexpr const char* kInvitableFriends = "/me/invitable_friends?limit=5000&fields=id,name,picture.width(100).height(100)";

// Follows the keys one level at a time and gives an empty string as soon as a level is not an
// object, a key is absent or the last value is not a string. For the path picture, data, url, an
// entry whose picture is null stops at the second key; an id sent as a number also comes back
// empty.
std::string textAt(const nlohmann::json& object, std::initializer_list<const char*> path) {
    const nlohmann::json* at = &object;
    for (const char* key : path) {
        if (!at->is_object() || !at->contains(key)) return {};
        at = &(*at)[key];
    }
    return at->is_string() ? at->get<std::string>() : std::string();
}
}  // namespace

void FacebookManager::getFacebookInvitableFriends() {
    auto* social = engine().system<platform::social::SocialPlatform>();
    if (!social) return log::warn("friends: no social network for the friends to invite");
    social->graphRequest(kInvitableFriends, alive_.wrap([](const platform::social::GraphResult& r) {
        if (!r.error.empty()) return log::info("friends: the friends to invite: {}", r.error);
        // The friends screen is looked up when the answer arrives, not when the request is sent,
        // because it may have come or gone in between.
        FacebookFriendsMenu* screen = GameManager::Instance().facebookFriendsMenu;
        if (!screen) return;
        // With exceptions turned off, broken JSON gives a discarded value, which is not an object
        // and so ends in the log line below.
        const auto answer = nlohmann::json::parse(r.rawResult, nullptr, false);
        if (!answer.is_object() || !answer.contains("data") || !answer["data"].is_array())
            return log::info("friends: the friends to invite came without a list");
        for (const auto& friendEntry : answer["data"]) {
            const std::string name = textAt(friendEntry, {"name"});
            if (name.empty()) continue;
            screen->AddFacebookFriend(name, textAt(friendEntry, {"id"}), textAt(friendEntry, {"picture", "data", "url"}));
        }
    }));
}

}  // namespace pool::game
