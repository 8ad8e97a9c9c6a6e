// FacebookManager: the social sign-in.

#include "game/social/FacebookManager.h"
#include "platform/engine/core/Log.h"

namespace pool::game {

void FacebookManager::FBLogin() { log::warn("social: the sign-in page is not available in this build"); }

void FacebookManager::IDLogin() {
    if (LoggedIn) return;
    FBLogin();
}

}  // namespace pool::game
