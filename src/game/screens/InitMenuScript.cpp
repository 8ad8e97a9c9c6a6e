/*
 * Puts the main menu's objects and itself into the GameManager singleton on start, fills in name,
 * picture and coins, and takes those pointers back on destroy. Button handlers either switch
 * canvases, store the chosen table and fee in GameManager ahead of a match, or forward to the
 * Facebook and PlayFab managers. Those managers are fetched at each call and may be null, in which
 * case the request is dropped or handled locally. Answers that come later reach the menu through
 * GameManager's initMenuScript pointer, so it must be either valid or null.
 */
#include "game/ads/ShowAd.h"
#include "game/i18n/TextFixer.h"
#include "game/i18n/LanguageToggle.h"
#include "game/screens/InitMenuScript.h"

#include "game/screens/OfflinePlay.h"
#include "game/social/FacebookManager.h"
#include "game/social/PlayFabManager.h"
#include "game/social/PlayerDataFormats.h"
#include "game/state/GameManager.h"
#include "game/state/StaticStrings.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/render/Texture.h"
#include "platform/engine/storage/StorageSystem.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/InputField.h"
#include "platform/engine/ui/Text.h"

#include <charconv>

namespace pool::game {

namespace {

// Scene references start out null, so a scene that leaves one unset skips that switch instead of
// crashing.
void setActive(engine::GameObject* object, bool active) {
    if (object) object->setActive(active);
}

// Works on bytes, so any UTF-8 letter outside ASCII fails at its first byte. "Ann7" passes, "Ann
// Lee" fails because of the space, and an empty name passes.
bool plainLatin(const std::string& name) {
    for (unsigned char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
    return true;
}

}  // namespace

void InitMenuScript::start() {
    GameManager& gm = GameManager::Instance();
    gm.dialog = dialog;
    gm.matchPlayerObject = matchPlayer;
    gm.backButtonMatchPlayers = backButtonMatchPlayers;
    gm.MatchPlayersCanvas = MatchPlayersCanvas;
    gm.coinsTextMenu = coinsText;
    gm.coinsTextShop = coinsTextShop;
    gm.initMenuScript = this;
    if (videoRewardText) videoRewardText->text = "+" + std::to_string(StaticStrings::rewardForVideoAd);
    // Without a stored name the label is set to an empty string, which counts as plain and takes
    // the direct path.
    showPlayerName(gm.nameMy.value_or(""));
    // Until a picture has been loaded, the sprite set in the scene stays in place.
    if (gm.avatarMy && playerAvatar) playerAvatar->sprite = engine::Sprite::of(engine::Texture::fromImage(*gm.avatarMy));
    if (coinsText) coinsText->text = coinLabelText(gm.coinsCount);
    if (coinsTextShop) coinsTextShop->text = coinLabelText(gm.coinsCount);
}

void InitMenuScript::onDestroy() {
    GameManager& gm = GameManager::Instance();
    // If another menu has already registered itself, the shared pointers are no longer this
    // object's to clear, and wiping them would cut off the newer menu.
    if (gm.initMenuScript != this) return;
    gm.initMenuScript = nullptr;
    // GameManager holds these as raw pointers into the scene, so they are cleared before the
    // objects behind them can be used again.
    gm.dialog = gm.matchPlayerObject = gm.backButtonMatchPlayers = gm.MatchPlayersCanvas = nullptr;
    gm.coinsTextMenu = gm.coinsTextShop = nullptr;
}

void InitMenuScript::showPlayerName(const std::string& name) {
    if (!playerName) return;
    // A name of other letters (Arabic, say) is shaped by the right-to-left text fixer.
    if (plainLatin(name))
        playerName->text = name;
    else
        TextFixer::setArabicText(*playerName, name);
}

// --- table selection ---

void InitMenuScript::showSelectTableScene(bool challengeFriend) {
    setActive(ChangeLanguageButton, false);
    GameManager& gm = GameManager::Instance();
    // A friend challenge leaves the flag as it was; only the ordinary route clears it, so an
    // earlier invitation does not carry over into a normal game.
    if (!challengeFriend) gm.inviteFriendActivated = false;
    if (StaticStrings::showAdOnSelectTableScene) showFullScreenAd();
    setActive(menuCanvas, false);
    setActive(gameTitle, false);
    setActive(tablesCanvas, true);
}

void InitMenuScript::backToMenuFromTableSelect() {
    setActive(ChangeLanguageButton, true);
    setActive(tablesCanvas, false);
    setActive(menuCanvas, true);
    setActive(gameTitle, true);
}

void InitMenuScript::playOffline() { startOfflineMatch(engine(), 0); }

void InitMenuScript::playComputer(int level) { startOfflineMatch(engine(), level); }

void InitMenuScript::startQuickGame() {
    if (auto* fb = GameManager::Instance().facebookManager) fb->startRandomGame();
}

void InitMenuScript::startQuickGameTableNumer(int tableNumer, int fee) {
    GameManager& gm = GameManager::Instance();
    // startRandomGame takes no arguments, so the fee and the table have to be in GameManager
    // before the quick game starts.
    gm.payoutCoins = fee;
    gm.tableNumber = tableNumer;
    startQuickGame();
}

// Takes the table from the text of a label in the scene. Whenever the label is missing or its text
// is not a whole number, a warning is logged and the previous table number stays.
void InitMenuScript::setTableNumber() {
    engine::GameObject* label = find("TextTableNumber");
    auto* text = label ? label->getComponent<engine::ui::Text>() : nullptr;
    if (!text) return log::warn("menu: no \"TextTableNumber\" to read the table from");
    int table = 0;
    auto [end, ec] = std::from_chars(text->text.data(), text->text.data() + text->text.size(), table);
    // from_chars stops at the first character it cannot use without reporting an error, so the end
    // pointer is checked too: "3" gives 3, while "3a" is refused. Empty text and a number too
    // large for int set the error code.
    if (ec != std::errc() || end != text->text.data() + text->text.size())
        return log::warn("menu: \"TextTableNumber\" does not hold a table number");
    GameManager::Instance().tableNumber = table;
}

// --- entries that other screens fill ---

void InitMenuScript::showFacebookFriends() {
    if (StaticStrings::showAdOnFriendsScene) showFullScreenAd();
    log::debug("menu: the friends list opens here");
}
void InitMenuScript::RewardInvitePanel() {
    if (PlayFabManager* pm = GameManager::Instance().playfabManager) pm->openRewardInvite();
}
void InitMenuScript::GetFbFriendsList() {
    if (PlayFabManager* pm = GameManager::Instance().playfabManager) pm->GetFacebookFriends();
}
void InitMenuScript::InviteFBFriend() {
    if (PlayFabManager* pm = GameManager::Instance().playfabManager) pm->inviteFriends();
}
void InitMenuScript::showInboxRewards() {
    if (PlayFabManager* pm = GameManager::Instance().playfabManager) pm->GetFacebookFriends();
}
void InitMenuScript::ShowRewardedAd() { showRewardedVideo(); }
void InitMenuScript::showAdStore() {
    if (StaticStrings::showAdOnStoreScene) showFullScreenAd();
}

void InitMenuScript::changeLanguage() {
    switchMenuLanguage(engine(), LanguageText);
}

// --- log-out and the name ---

void InitMenuScript::switchUser() {
    GameManager& gm = GameManager::Instance();
    PlayFabManager* pm = gm.playfabManager;
    // The connection is closed first, before the stored login data is erased.
    if (pm) pm->DisconnecteFromPhoton();
    if (auto* storage = engine().system<engine::StorageSystem>()) {
        storage->preferences().deleteAll();
        storage->preferences().save();
        // Credentials are kept apart from the preferences, so deleteAll does not cover them and
        // each key is deleted by name.
        storage->credentials().deletePassword("password");
        storage->credentials().deletePassword("unique_identifier");
        storage->credentials().deletePassword(FacebookManager::kSocialSessionKey);
    }
    // With a manager, its own switchUser takes over from here; the lines below are the local
    // log-out for when there is none.
    if (pm) return pm->switchUser();
    gm.avatarMy.reset();
    gm.resetAllData();
    gm.coinsCount = 0;
    engine().scenes().loadScene("LoginSplash");
}

void InitMenuScript::showChangeDialog() {
    // The dialog object is reused, so the last input and the last error are cleared before it is
    // shown again.
    if (inputNewName) inputNewName->setText("");
    setActive(tooShortText, false);
    setActive(changeDialog, true);
}

void InitMenuScript::closeChangeDialog() { setActive(changeDialog, false); }

void InitMenuScript::changeUserName() {
    std::string name = inputNewName ? inputNewName->text() : "";
    // Only an empty name is refused here, with the dialog left open for another try; a single
    // character goes through.
    if (name.empty()) return setActive(tooShortText, true);
    setActive(changeDialog, false);
    PlayFabManager* pm = GameManager::Instance().playfabManager;
    if (!pm) return log::warn("menu: the name cannot change without a login");
    // The menu may be gone when the answers come; find it again then.
    pm->updatePlayerName(name, [](const std::string& shown) {
        // The label changes only when this callback runs, and it shows the name handed back rather
        // than the text typed in.
        if (auto* menu = GameManager::Instance().initMenuScript) menu->showPlayerName(shown);
    });
}

void InitMenuScript::closeDialog() { setActive(dialog, false); }

}  // namespace pool::game
