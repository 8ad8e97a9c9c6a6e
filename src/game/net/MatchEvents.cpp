#include "game/net/MatchEvents.h"

#include "game/state/GameManager.h"
#include "platform/engine/core/Log.h"

namespace pool::game {

void raiseMatchEvent(MatchEvent code, EventPayload payload) {
    (void)payload;
    if (GameManager::Instance().offlineMode) return;
    // The room connection of an online match is not part of this build yet.
    log::debug("match event {} not sent: no room connection", static_cast<int>(code));
}

}  // namespace pool::game
