// FacebookManager: the social network beyond the sign-in: its shown/hidden callback, the
// session shared with the social network's client, and the bulk invitation whose answer is
// only logged.

#include "game/social/FacebookManager.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Log.h"
#include "platform/social/SocialPlatform.h"

namespace pool::game {

namespace {
constexpr float kResumedTimeScale = 2.0f;
}

// Without a social network in this run no callback is registered, so onGameShown() is not reached
// from here and the time scale is left alone.
void FacebookManager::initSocialNetwork() {
    auto* social = engine().system<platform::social::SocialPlatform>();
    if (!social) return log::info("social: no social network in this run");
    social->init({}, alive_.wrap([this](bool gameShown) { onGameShown(gameShown); }));
}

// A hidden game gets time scale 0, which stops scaled time; a shown one gets 2.0 whatever the
// scale was before, as the old value is not remembered.
void FacebookManager::onGameShown(bool gameShown) {
    engine().time().setTimeScale(gameShown ? kResumedTimeScale : 0.0f);
}

// A fresh sign-in passes here twice, from AuthCallback() and again from replaySocialSession(),
// with the same values. After a restart only the replay calls it, so both calls are needed.
void FacebookManager::shareSessionWithSocialNetwork() {
    if (auto* social = engine().system<platform::social::SocialPlatform>())
        social->setAccessToken(accessToken_, socialUserId_);
}

void FacebookManager::getFBFriends() {
    auto* social = engine().system<platform::social::SocialPlatform>();
    if (!social) return log::warn("social: no social network for the invitation");
    // The values are given by position, so they must follow the order of the struct's members.
    platform::social::AppRequestParams invitation{"Zumo Invite friends", {}, {"app_non_users"}, 0, "", ""};
    social->appRequest(invitation, alive_.wrap([this](const platform::social::AppRequestResult& r) { HandleResult(r); }));
}

// Cancelling is tested first, so an answer that is cancelled and also carries an error text is
// logged as cancelled.
void FacebookManager::HandleResult(const platform::social::AppRequestResult& result) {
    if (result.cancelled) return log::info("social: the invitation was cancelled");
    if (!result.error.empty()) return log::info("social: the invitation failed: {}", result.error);
    log::info("social: invitation sent: {}", result.rawResult);
}

// The check makes a repeated call harmless once the object is marked as destroyed.
void FacebookManager::destroy() {
    if (!gameObject().isDestroyed()) gameObject().scene().destroy(gameObject());
}

}  // namespace pool::game
