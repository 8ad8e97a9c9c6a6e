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


// The whole text must be one number. from_chars stops at the first character it can't use, so end
// is compared with the end of the text: "120" gives 120 and "-3" gives -3, while "12a", " 12",
// "+5", an empty text or a number too large for int gives nullopt.
std::optional<int> integerOf(const std::string& text) {
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace

// A failed write is logged and onSuccess is not run, so callers that already changed GameManager
// keep their local values. onSuccess may be empty.
void PlayFabManager::writeUserData(const std::map<std::string, std::string>& data, std::function<void()> onSuccess) {
    backend_->updateUserData(data, platform::backend::UserDataPermission::Public,
                             whileAlive([onSuccess] {
                                 if (onSuccess) onSuccess();
                             }),
                             whileAlive([](const BackendError& e) {
                                 log::warn("player data: a write failed: {} ({})", e.message, e.code);
                             }));
}

// The "FirstTitleLogin" record is what firstLoginCheck looks for at later logins; an account
// without it is set up again. No coins are set here: they come with the answer to
// claimStartingGrant.
void PlayFabManager::setInitNewAccountData() {
    GameManager& gm = GameManager::Instance();
    gm.ownedCues = "'0'";
    gm.ownedChats.clear();
    writeUserData({{"UsedCue", usedCueRecord(0, 0, 0, 0)}, {"FirstTitleLogin", "1"}});
}

// The local values change at once, before the back-end has answered. The order index, power, aim,
// time must match the order in which loadPlayerData reads the parsed record back.
void PlayFabManager::setUsedCue(int index, int power, int aim, int time) {
    GameManager& gm = GameManager::Instance();
    gm.cueIndex = index;
    gm.cuePower = power;
    gm.cueAim = aim;
    gm.cueTime = time;
    if (gm.cueController) gm.cueController->changeCueImage(index);
    writeUserData({{"UsedCue", usedCueRecord(index, power, aim, time)}});
}

// Nothing is added to the coins locally. The answer carries the resulting holdings and
// applyHoldings takes them over, so a failed claim leaves the count and labels as they were.
void PlayFabManager::claimStartingGrant() {
    backend_->claimStartingGrant(platform::backend::newRequestId(),
                                 whileAlive([this](const platform::backend::CoinHoldings& h) { applyHoldings(h); }),
                                 whileAlive([](const BackendError& e) {
                                     log::warn("coins: the starting coins were not given: {} ({})", e.message, e.code);
                                 }));
}

void PlayFabManager::claimReward(const std::string& reason, const std::string& ref) {
    // Offline play sends no request, so the count stays untouched.
    if (GameManager::Instance().offlineMode) return;
    backend_->claimReward(platform::backend::newRequestId(), reason, ref,
                          whileAlive([this](const platform::backend::CoinHoldings& h) { applyHoldings(h); }),
                          whileAlive([reason](const BackendError& e) {
                              log::info("coins: no {} reward: {} ({})", reason, e.message, e.code);
                          }));
}

// The holdings are totals, not amounts to add: with 500 coins held and a balance of 700, the count
// becomes 700 and the traced change is 200. The change has to be computed before the count is
// overwritten.
void PlayFabManager::applyHoldings(const platform::backend::CoinHoldings& holdings) {
    GameManager& gm = GameManager::Instance();
    const auto change = holdings.balance - gm.coinsCount;
    gm.coinsCount = static_cast<std::int32_t>(holdings.balance);
    // An empty cue list keeps the cues already known, whereas the chats are replaced even by an
    // empty list.
    if (!holdings.cues.empty()) gm.ownedCues = holdings.cues;
    gm.ownedChats = holdings.chats;
    traceStep(trace, "coins", {{"change", std::int64_t{change}}, {"coins", std::int64_t{gm.coinsCount}}});
    updateCoinsTextMenu();
    updateCoinsTextShop();
}

void PlayFabManager::refreshBalance() {
    backend_->getUserData(PlayFabId, whileAlive([this](const UserData& data) {
                              auto coins = data.find("Coins");
                              auto parsed = coins == data.end() ? std::nullopt : integerOf(coins->second.value);
                              // A missing or non-integer record leaves the last known count and
                              // both labels alone, unlike loadPlayerData, which falls back to 0.
                              if (!parsed) return;
                              GameManager& gm = GameManager::Instance();
                              // Traced before the assignment because the change needs the old
                              // count: 500 held and "450" stored gives -50.
                              traceStep(trace, "coins", {{"change", std::int64_t{*parsed - gm.coinsCount}},
                                                         {"coins", std::int64_t{*parsed}}});
                              gm.coinsCount = *parsed;
                              updateCoinsTextMenu();
                              updateCoinsTextShop();
                          }),
                          whileAlive([](const BackendError& e) { log::warn("coins: not refreshed: {}", e.message); }));
}

// The label is a copy of coinsCount, not bound to it, so this must be called after the count
// changes. Without a label it does nothing.
void PlayFabManager::updateCoinsTextMenu() {
    GameManager& gm = GameManager::Instance();
    if (gm.coinsTextMenu) gm.coinsTextMenu->text = coinLabelText(gm.coinsCount);
}

void PlayFabManager::updateCoinsTextShop() {
    GameManager& gm = GameManager::Instance();
    if (gm.coinsTextShop) gm.coinsTextShop->text = coinLabelText(gm.coinsCount);
}

void PlayFabManager::getPlayerDataRequest() {
    backend_->getUserData(PlayFabId, whileAlive([this](const UserData& data) { loadPlayerData(data); }),
                          whileAlive([this](const BackendError& e) {
                              log::warn("player data: not loaded, the menu stays away: {} ({})", e.message, e.code);
                          }));
}

void PlayFabManager::loadPlayerData(const UserData& data) {
    GameManager& gm = GameManager::Instance();
    // Returns a pointer into data, valid only as long as data is; null means the record is
    // missing, which differs from a record holding an empty text.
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
        // The four cue values are replaced together or not at all, so a bad record can't mix old
        // and new ones.
        if (auto cue = parseUsedCueRecord(*usedCue)) {
            gm.cueIndex = (*cue)[0];
            gm.cuePower = (*cue)[1];
            gm.cueAim = (*cue)[2];
            gm.cueTime = (*cue)[3];
        } else {
            log::warn("player data: \"UsedCue\" is not four integers; the cue in use stays");
        }
    }
    // An empty "Chats" record keeps the current chats; a "Cues" record is taken as it stands
    // whenever it exists.
    if (const std::string* chats = value("Chats"); chats && !chats->empty()) gm.ownedChats = *chats;
    if (const std::string* cues = value("Cues")) gm.ownedCues = *cues;
    traceStep(trace, "playerData", {{"loaded", true}, {"coins", std::int64_t{gm.coinsCount}}});
    // Later loads refresh the values above but must not start a second menu routine.
    if (!menuWaitStarted_) {
        menuWaitStarted_ = true;
        startRoutine(loadSceneMenu());
    }
}

// The answer arrives later in sentString for type "sentTo", and in requestString for any other
// type. Both are cleared first, so they stay empty if the record is missing or the request fails.
// For type "sentTo" and user "A1" the key is "sentToA1".
void PlayFabManager::getPlayerCoinRequestedRegisteredTime(const std::string& forUser, const std::string& type) {
    sentString.clear();
    requestString.clear();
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

// The record is emptied, not removed. Reading it back yields an empty string, the same result as
// for a missing record.
void PlayFabManager::setPlayerCoinRequestedRegisteredTimeToNull(const std::string& forUser, const std::string& type) {
    writeUserData({{type + forUser, ""}});
}

// Uses the same clock that setPlayerCoinRequestedRegisteredTime stamps its records with, so the
// two times can be compared.
double PlayFabManager::convertStringToDateTimeInSeconds(const std::string& dt) const {
    return coolDownSecondsLeft(dt, wallClock());
}

}  // namespace pool::game
