/*
 * Counts down the room's background time-out between a pause and the return. The pause stores the
 * time-out and its starting time; update() turns them into whole seconds and calls show() when the
 * number changes. While pausedAt_ is empty update() does nothing, and coming back clears it and
 * restores the title.
 */
#include "game/net/BackgroundNotice.h"

#include "game/net/MatchRoom.h"
#include "game/state/GameManager.h"
#include "game/table/CueController.h"
#include "platform/engine/app/Application.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Log.h"

#include <cmath>

namespace pool::game {

std::string BackgroundNotice::text(int seconds, bool inMatch) {
    return "Come back within " + std::to_string(seconds) + " s or " +
           (inMatch ? "you leave the match" : "the search ends");
}

void BackgroundNotice::onApplicationPause(bool paused) {
    if (paused) {
        rooms::RoomClient* room = matchRoomClient();
        // A time-out of 0 is outside a search or a match: nothing is at stake.
        if (!room || room->backgroundTimeout() <= 0) return;
        timeout_ = room->backgroundTimeout();
        pausedAt_ = time().unscaledTime();
        // No real count is negative, so the update() below always shows the first notice.
        shown_ = -1;
        update();
        return;
    }
    if (!pausedAt_) return;
    const bool inTime = time().unscaledTime() - *pausedAt_ < timeout_;
    pausedAt_.reset();
    restoreTitle();
    if (inTime) log::info("rooms: back from the background in time; the game goes on");
}

void BackgroundNotice::update() {
    if (!pausedAt_) return;
    const double left = timeout_ - (time().unscaledTime() - *pausedAt_);
    // Rounded up: with 59.6 s left it shows 60, and 0 appears only once the time is used up.
    const int seconds = std::max(0, static_cast<int>(std::ceil(left)));
    if (seconds != shown_) show(seconds);
}

void BackgroundNotice::show(int seconds) {
    shown_ = seconds;
    const GameManager& gm = GameManager::Instance();
    const bool inMatch = gm.cueController && !gm.offlineMode;
    const std::string notice = text(seconds, inMatch);
    log::info("rooms: in the background: {}", notice);
    if (auto* app = engine().system<engine::Application>()) {
        // Saved once per countdown, otherwise each notice would be appended to the previous one.
        if (!title_) title_ = app->title();
        app->setTitle(*title_ + " - " + notice);
    }
    if (inMatch) gm.cueController->screenMessage(notice);
}

void BackgroundNotice::restoreTitle() {
    auto* app = engine().system<engine::Application>();
    if (app && title_) app->setTitle(*title_);
    title_.reset();
}

}  // namespace pool::game
