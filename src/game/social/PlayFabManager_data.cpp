// PlayFabManager: the player's data records on the back-end (coins, owned cues and chat packs,
// the cue in use, the gift and request time records) and the coin labels.

#include "game/social/FlowTrace.h"
#include "game/social/PlayFabManager.h"
#include "game/social/PlayerDataFormats.h"
#include "game/state/GameManager.h"
#include "game/table/CueController.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/ui/Text.h"

#include <charconv>

namespace pool::game {

namespace {

// Index 3 becomes '3'. The quotes make entries distinct in a text search: '1' does not occur
// inside '11'.
std::string quotedItem(int index) { return "'" + std::to_string(index) + "'"; }

// Accepts a text only if all of it is one integer in range: "12" and "-5" pass, while "", "12a", "
// 12" and a number too large for int give no value.
std::optional<int> integerOf(const std::string& text) {
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace

// Common writer of the player's records. They are public because other players' clients read them,
// for example for a friend's name. A failed write is logged and onSuccess is not called; values
// already changed in GameManager stay changed.
void PlayFabManager::writeUserData(const std::map<std::string, std::string>& data, std::function<void()> onSuccess) {
    backend_->updateUserData(data, platform::backend::UserDataPermission::Public,
                             whileAlive([onSuccess] {
                                 if (onSuccess) onSuccess();
                             }),
                             whileAlive([](const BackendError& e) {
                                 log::warn("player data: a write failed: {} ({})", e.message, e.code);
                             }));
}

// Sets the starting records of an account. "FirstTitleLogin" is the mark firstLoginCheck looks
// for, so it has to be written here. Coins are not included: the callers add them with
// addCoinsRequest afterwards.
void PlayFabManager::setInitNewAccountData() {
    GameManager& gm = GameManager::Instance();
    gm.ownedCues = "'0'";
    gm.ownedChats.clear();
    writeUserData({{"Cues", "'0'"}, {"Chats", ""}, {"UsedCue", usedCueRecord(0, 0, 0, 0)}, {"FirstTitleLogin", "1"}});
}

// The new cue takes effect locally before the write is answered. The four numbers must keep this
// order, since loadPlayerData reads them back by position.
void PlayFabManager::setUsedCue(int index, int power, int aim, int time) {
    GameManager& gm = GameManager::Instance();
    gm.cueIndex = index;
    gm.cuePower = power;
    gm.cueAim = aim;
    gm.cueTime = time;
    if (gm.cueController) gm.cueController->changeCueImage(index);
    writeUserData({{"UsedCue", usedCueRecord(index, power, aim, time)}});
}

void PlayFabManager::updateBoughtCues(int index) {
    GameManager& gm = GameManager::Instance();
    // The whole list is written each time, not just the new entry: owning '0' and buying 3 writes
    // '0';'3'.
    gm.ownedCues += ";" + quotedItem(index);
    writeUserData({{"Cues", gm.ownedCues}});
}

void PlayFabManager::updateBoughtChats(int index) {
    GameManager& gm = GameManager::Instance();
    // Starting from an empty list, the first purchase of 2 gives ;'2', so the record begins with a
    // separator.
    gm.ownedChats += ";" + quotedItem(index);
    writeUserData({{"Chats", gm.ownedChats}});
}

// Adds count, which is negative for a charge, and writes the new total rather than the change: 500
// coins and -200 write "300".
void PlayFabManager::addCoinsRequest(int count) {
    GameManager& gm = GameManager::Instance();
    if (gm.offlineMode) return;  // offline matches neither charge nor pay
    gm.coinsCount += count;
    traceStep(trace, "coins", {{"change", std::int64_t{count}}, {"coins", std::int64_t{gm.coinsCount}}});
    // The labels change once the write has succeeded. They read the count at that moment, so after
    // two quick calls either answer shows the latest total.
    writeUserData({{"Coins", std::to_string(gm.coinsCount)}}, [this] {
        updateCoinsTextMenu();
        updateCoinsTextShop();
    });
}

void PlayFabManager::updateCoinsTextMenu() {
    GameManager& gm = GameManager::Instance();
    if (gm.coinsTextMenu) gm.coinsTextMenu->text = coinLabelText(gm.coinsCount);
}

void PlayFabManager::updateCoinsTextShop() {
    GameManager& gm = GameManager::Instance();
    if (gm.coinsTextShop) gm.coinsTextShop->text = coinLabelText(gm.coinsCount);
}

// Called once the rooms token has arrived. The menu is started by loadPlayerData, so a failed
// request leaves it unstarted.
void PlayFabManager::getPlayerDataRequest() {
    backend_->getUserData(PlayFabId, whileAlive([this](const UserData& data) { loadPlayerData(data); }),
                          whileAlive([this](const BackendError& e) {
                              log::warn("player data: not loaded, the menu stays away: {} ({})", e.message, e.code);
                          }));
}

void PlayFabManager::loadPlayerData(const UserData& data) {
    GameManager& gm = GameManager::Instance();
    // Returns a pointer into the map instead of a copy, valid as long as data is; null means the
    // record is absent.
    auto value = [&data](const char* key) -> const std::string* {
        auto it = data.find(key);
        return it == data.end() ? nullptr : &it->second.value;
    };
    // Records another client wrote outside the grammar keep the defaults: the menu still comes.
    gm.coinsCount = 0;
    if (const std::string* coins = value("Coins")) {
        if (auto parsed = integerOf(*coins)) gm.coinsCount = *parsed;
        else log::warn("player data: \"Coins\" is not an integer; 0 is shown");
    }
    if (const std::string* usedCue = value("UsedCue")) {
        // The positions are index, power, aim and time, as setUsedCue writes them. The parsed
        // record is applied as a whole or not at all.
        if (auto cue = parseUsedCueRecord(*usedCue)) {
            gm.cueIndex = (*cue)[0];
            gm.cuePower = (*cue)[1];
            gm.cueAim = (*cue)[2];
            gm.cueTime = (*cue)[3];
        } else {
            log::warn("player data: \"UsedCue\" is not four integers; the cue in use stays");
        }
    }
    // An empty chat list is what a new account stores, and it leaves ownedChats as it is. The cue
    // list below is taken over even when empty.
    if (const std::string* chats = value("Chats"); chats && !chats->empty()) gm.ownedChats = *chats;
    if (const std::string* cues = value("Cues")) gm.ownedCues = *cues;
    traceStep(trace, "playerData", {{"loaded", true}, {"coins", std::int64_t{gm.coinsCount}}});
    // Player data can be loaded more than once, but the routine that brings up the menu must start
    // a single time.
    if (!menuWaitStarted_) {
        menuWaitStarted_ = true;
        startRoutine(loadSceneMenu());
    }
}

void PlayFabManager::getPlayerCoinRequestedRegisteredTime(const std::string& forUser, const std::string& type) {
    // The answer comes later through these two strings. Clearing both first keeps an earlier
    // friend's time from being read as this one's; empty means no record or no answer yet.
    sentString.clear();
    requestString.clear();
    // Type and user id are joined into the record's key: "sentTo" and "AB12" give "sentToAB12".
    // The setters below must build it the same way.
    std::string key = type + forUser;
    backend_->getUserData(PlayFabId, whileAlive([this, key, type](const UserData& data) {
                              auto it = data.find(key);
                              if (it == data.end()) return;
                              (type == "sentTo" ? sentString : requestString) = it->second.value;
                          }),
                          whileAlive([](const BackendError& e) { log::warn("player data: no time record: {}", e.message); }));
}

void PlayFabManager::setPlayerCoinRequestedRegisteredTime(const std::string& forUser, const std::string& type) {
    writeUserData({{type + forUser, dateTimeRecord(wallClock())}});
}

// The record is emptied, not removed. A reader gets an empty string, the same as when the record
// is absent.
void PlayFabManager::setPlayerCoinRequestedRegisteredTimeToNull(const std::string& forUser, const std::string& type) {
    writeUserData({{type + forUser, ""}});
}

// Measured against the same clock that setPlayerCoinRequestedRegisteredTime writes into the
// record.
double PlayFabManager::convertStringToDateTimeInSeconds(const std::string& dt) const {
    return coolDownSecondsLeft(dt, wallClock());
}

}  // namespace pool::game
