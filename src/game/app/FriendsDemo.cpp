#include "game/app/FriendsDemo.h"

#include "game/app/MatchReport.h"
#include "game/app/OnlineDemo.h"
#include "game/app/ScreenPress.h"
#include "game/app/StopSignals.h"
#include "game/i18n/GameLocalization.h"
#include "game/i18n/TextFixer.h"
#include "game/social/FacebookFriendsMenu.h"
#include "game/social/FlowTrace.h"
#include "game/state/GameManager.h"
#include "game/table/CueController.h"
#include "platform/engine/app/FramePacer.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/core/Scene.h"
#include "platform/engine/input/InputSystem.h"
#include "platform/engine/render/Png.h"
#include "platform/engine/render/RenderSystem.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Text.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <functional>

namespace pool::game {

using namespace engine;

namespace {

// Seconds of game time; headless, the clock runs at most 8 times real time.
constexpr float kPressPause = 0.6f;             // a person's pace between two presses
constexpr float kReadingSeconds = 2.0f;         // a dialog is read before it is answered...
constexpr float kReadingInAWindowSeconds = 4.0f;  // ...and longer in real time, in a window
constexpr float kOtherLoadsSeconds = 8.0f;      // the other device loads the match before being asked
constexpr float kWinnerScreenSeconds = 4.0f;
constexpr float kPatience = 120;          // a screen, or an answer of the services
constexpr float kFriendPatience = 1200;   // the friend's game starts, logs in, reaches its menu
constexpr float kMatchPatience = 7200;    // a whole match

/// Plays one role of the story: a routine of steps, each waiting for what a person would wait for
/// on the screen and then pressing or typing. (Steps are awaitables rather than routines with
/// arguments: the compiler mishandles a routine's by-value arguments inside co_await.)
class FriendsPlayer : public Component {
  public:
    FriendsPlayer(const FriendsDemoOptions& options, FlowTrace* trace, std::ostream& out)
        : options_(options), trace_(trace), report_(out) {}

    bool done() const { return done_; }

    void start() override { startRoutine(story()); }

  private:
    bool inviter() const { return options_.role == FriendsRole::Inviter; }
    float readingSeconds() const { return options_.virtualClock ? kReadingSeconds : kReadingInAWindowSeconds; }

    Routine story() {
        co_await reachMenu();
        co_await openFriends();
        const bool lonely = friendCount_ == 0;
        if (inviter()) {
            if (lonely) co_await addTheOpponent();
            co_await inviteTheFriend();
        } else if (lonely) {
            co_await addTheOpponentBack();  // and quit: the next run has a friend
        } else {
            co_await answerTheFriend();
        }
        say("done");
        done_ = true;
        engine().quit();
    }

    // --- without a friend: meet one in a match ---

    Routine addTheOpponent() {
        co_await goToTheTable();
        restFor(kOtherLoadsSeconds);
        co_await press("MenuButton");
        co_await waitFor("match menu", [this] { return shown("AddFriendButton"); });
        look("match menu");
        co_await press("AddFriendButton");
        co_await waitFor("friendship on the back-end", [this] { return addFriendEntryHidden(); });
        friendName_ = GameManager::Instance().nameOpponent.value_or("");
        friendJustMade_ = true;
        say("added " + friendName_);
        co_await waitFor("winner screen after the friend left", [this] { return inScene("WinnerScene"); },
                         kFriendPatience);
        co_await leaveTheWinnerScreen();
        co_await openFriends();
    }

    Routine addTheOpponentBack() {
        co_await goToTheTable();
        co_await waitFor("friendship dialog", [this] { return shown("FriendDialogText"); }, kFriendPatience);
        look("friendship dialog");
        co_await press("AcceptButton");
        co_await waitFor("friendship on the back-end", [this] { return addFriendEntryHidden(); });
        say("added " + GameManager::Instance().nameOpponent.value_or("") + " back");
        co_await press("MenuButton");
        co_await press("LeaveButton");
        co_await press("LeaveConfirmYesButton");
        co_await reachMenu();
    }

    Routine goToTheTable() {
        co_await press("FriendsBackButton");
        co_await press("PlayOnlineButton");
        co_await press(tableCard());
        co_await waitFor("match", [this] { return inScene("GameScene"); }, kFriendPatience);
    }

    // --- with a friend ---

    Routine inviteTheFriend() {
        co_await findTheFriend();
        if (friendJustMade_) co_await presence("Offline");  // he left the match and quit
        co_await presence("Online");
        co_await dialogSays(" need some coins!");
        co_await press("AcceptButton");
        co_await dialogSays(" sent you coins");
        co_await press("OkButton");
        co_await openFreeCoins();
        co_await pressWhenEnabled("AskCoinsButton");
        co_await dialogSays(" rejected your request.");
        co_await press("OkButton");
        co_await challenge();
        co_await dialogSays(" can't play right now");
        co_await press("OkButton");
        co_await challenge();
        co_await dialogSays(" accepted your invitation");
        co_await press("AcceptButton");
        co_await playTheMatch();
    }

    Routine challenge() {
        co_await openFriends();
        co_await findTheFriend();
        co_await pressInRow("InviteFriendButton");
        co_await press(tableCard());
    }

    Routine answerTheFriend() {
        co_await findTheFriend();
        co_await presence("Online");
        co_await openFreeCoins();
        co_await pressWhenEnabled("AskCoinsButton");
        co_await dialogSays(" sent you coins");
        co_await press("OkButton");
        co_await openFreeCoins();
        co_await pressWhenEnabled("SendCoinsButton");
        co_await dialogSays(" need some coins!");
        co_await press("RejectButton");
        co_await dialogSays(" invited you to game");
        co_await press("RejectButton");  // not now
        co_await dialogSays(" invited you to game");
        co_await press("AcceptButton");
        co_await playTheMatch();
        // Both once a day: the panel now shows two count-downs.
        co_await openFreeCoins();
        restFor(readingSeconds());
        co_await press("CloseCoinsPanelButton");
        co_await presence("Offline");
    }

    Routine openFreeCoins() {
        co_await openFriends();
        co_await findTheFriend();
        co_await pressInRow("RequestCoins");
        co_await waitFor("free-coins panel", [this] { return shown("FreeCoinsPanel"); });
        look("free coins");
    }

    Routine playTheMatch() {
        co_await waitFor("private match", [this] { return inScene("GameScene"); }, kFriendPatience);
        addDemoMatchPlayer(engine().scenes().activeScene(), report_);
        co_await waitFor("cue", [] { return GameManager::Instance().cueController != nullptr; });
        const GameManager& gm = GameManager::Instance();
        report_.match(gm.tableNumber, gm.cueController->localPlayer, gm.coinsCount);
        co_await waitFor("winner screen", [this] { return inScene("WinnerScene"); }, kMatchPatience);
        report_.result(GameManager::Instance().iWon, GameManager::Instance().coinsCount);
        co_await leaveTheWinnerScreen();
    }

    Routine leaveTheWinnerScreen() {
        restFor(kWinnerScreenSeconds);
        co_await press("MenuButton");
        co_await reachMenu();
    }

    Routine reachMenu() {
        co_await waitFor("menu", [this] { return inScene("Menu") && shown("MenuCanvas"); }, kFriendPatience);
    }

    // --- the friends screen ---

    Routine openFriends() {
        co_await closeFriendsIfOpen();
        co_await press("FriendsButton");
        co_await waitFor("friends list", [this] { return friendsScreenShown(); });
        friendCount_ = static_cast<int>(friendsScreen()->friendsObjects.size());
        say("friends screen with " + std::to_string(friendCount_) + " friends");
    }

    /// The friend's row: looked up with the search when his name is known, else the first row.
    Routine findTheFriend() {
        if (!friendName_.empty()) {
            co_await press("FriendsSearch");
            co_await typeText(friendName_);
        }
        const bool searched = !friendName_.empty();
        co_await waitFor("friend's row", [this] { return friendRow() != nullptr; });
        if (friendName_.empty()) friendName_ = friendRowName(*friendRow());
        if (searched && !searchLooked_) {
            searchLooked_ = true;
            look("search");
        }
    }

    /// The friends screen is opened afresh: its list and the presence registration are new.
    WaitUntil closeFriendsIfOpen() {
        return step("friends screen closed", [] { return true; }, [this] {
            if (GameObject* back = shown("FriendsMenu") ? shownObject("FriendsBackButton") : nullptr) {
                pressOnScreen(engine(), *back);
                say("pressed FriendsBackButton");
            }
        });
    }

    /// Waits until the friend's row shows the presence `word`.
    WaitUntil presence(const std::string& word) {
        const std::string shownWord = localizedLine(engine(), word);
        return step(
            friendName_ + " " + word,
            [this, shownWord] {
                GameObject* row = friendRow();
                Transform* status = row ? row->transform().find("StatusText") : nullptr;
                auto* text = status ? status->gameObject().getComponent<ui::Text>() : nullptr;
                return text && text->text == shownWord;
            },
            [this, word] {
                say("sees " + friendName_ + " " + word);
                look("friends " + word);
            },
            kFriendPatience);
    }

    WaitUntil pressInRow(const std::string& child) {
        auto button = [this, child]() -> GameObject* {
            GameObject* row = friendRow();
            Transform* t = row ? row->transform().find(child) : nullptr;
            return t && shownWhole(t->gameObject()) ? &t->gameObject() : nullptr;
        };
        return step(
            child + " of the friend", [button] { return button() != nullptr; },
            [this, button, child] {
                pressOnScreen(engine(), *button());
                say("pressed " + child + " of " + friendName_);
            });
    }

    // --- dialogs and presses ---

    /// Waits for the invitation dialog whose text ends so; it is read before it is answered.
    WaitUntil dialogSays(const std::string& textEnd) {
        return step(
            "dialog '..." + textEnd + "'",
            [this, textEnd] {
                GameObject* text = shownObject("InvitationText");
                auto* label = text ? text->getComponent<ui::Text>() : nullptr;
                return label && TextFixer::sourceOf(*label).ends_with(textEnd);
            },
            [this, textEnd] {
                restFor(readingSeconds());
                look("dialog" + textEnd);
            },
            kFriendPatience);
    }

    WaitUntil press(const std::string& name, float patience = kPatience) {
        return step(
            name, [this, name] { return shown(name); },
            [this, name] {
                pressOnScreen(engine(), *shownObject(name));
                say("pressed " + name);
            },
            patience);
    }

    WaitUntil pressWhenEnabled(const std::string& name) {
        return step(
            name + " enabled",
            [this, name] {
                GameObject* o = shownObject(name);
                auto* button = o ? o->getComponent<ui::Button>() : nullptr;
                return button && button->interactable;
            },
            [this, name] {
                pressOnScreen(engine(), *shownObject(name));
                say("pressed " + name);
            });
    }

    /// Types into the field that has the focus.
    WaitUntil typeText(const std::string& text) {
        return step("typing", [] { return true; }, [this, text] {
            if (auto* input = engine().system<InputSystem>()) input->queue(InputEvent::typed(text));
            say("typed " + text);
        });
    }

    WaitUntil waitFor(const std::string& what, std::function<bool()> condition, float patience = kPatience) {
        return step(what, std::move(condition), {}, patience);
    }

    // --- steps ---

    /// Waits until `ready` holds, no sooner than a person's pace after the last step, then does
    /// `act`. Without it after `patience` seconds, the story fails and the game ends.
    WaitUntil step(std::string what, std::function<bool()> ready, std::function<void()> act = {},
                   float patience = kPatience) {
        const float deadline = std::max(now(), nextStepAt_) + patience;
        return WaitUntil([this, what = std::move(what), ready = std::move(ready), act = std::move(act), deadline] {
            if (failed_ || now() < nextStepAt_) return false;
            if (closeShownAd(engine())) return false;  // a full-screen ad is closed first, as a person would
            if (!ready()) {
                if (now() > deadline) fail("no " + what + " in time");
                return false;
            }
            if (act) act();
            restFor(kPressPause);
            return true;
        });
    }

    /// The next step waits at least that long.
    void restFor(float seconds) { nextStepAt_ = std::max(nextStepAt_, now() + seconds); }

    void fail(const std::string& why) {
        failed_ = true;
        report_.error("friends demo: " + why);
        engine().quit();
    }

    float now() const { return time().unscaledTime(); }

    // --- what the screens show ---

    bool inScene(const std::string& name) const {
        return engine().scenes().activeScene().name() == name && !engine().scenes().loadPending();
    }
    GameObject* shownObject(const std::string& name) const {
        GameObject* o = engine().scenes().find(name);
        return o && shownWhole(*o) ? o : nullptr;
    }
    bool shown(const std::string& name) const { return shownObject(name) != nullptr; }

    FacebookFriendsMenu* friendsScreen() const { return GameManager::Instance().facebookFriendsMenu; }
    bool friendsScreenShown() const {
        FacebookFriendsMenu* screen = friendsScreen();
        return inScene("Menu") && screen && screen->friendsMenu && screen->friendsMenu->activeInHierarchy();
    }
    /// The friend's row; before his name is known, the first row once every row has its name.
    GameObject* friendRow() const {
        if (!friendsScreenShown()) return nullptr;
        const auto& rows = friendsScreen()->friendsObjects;
        if (friendName_.empty() &&
            std::any_of(rows.begin(), rows.end(), [](GameObject* row) { return friendRowName(*row).empty(); }))
            return nullptr;
        for (GameObject* row : rows) {
            const std::string name = friendRowName(*row);
            if (row->activeSelf() && !name.empty() && (friendName_.empty() || name == friendName_)) return row;
        }
        return nullptr;
    }
    // The match menu drops its add-friend entry once the friendship is on the back-end.
    bool addFriendEntryHidden() const {
        GameObject* entry =
            inScene("GameScene") ? engine().scenes().activeScene().findIncludingInactive("AddFriendButton") : nullptr;
        return entry && !entry->activeSelf();
    }
    std::string tableCard() const { return "Table" + std::to_string(options_.table); }

    /// A moment worth a picture: a trace line, and with --screenshot the next drawn frame in a file
    /// beside it (its name, "-", a running number, "-", what it shows).
    void look(const std::string& what) {
        ++looks_;
        std::string name;
        for (char c : what) name += std::isalnum(static_cast<unsigned char>(c)) ? static_cast<char>(std::tolower(c)) : '-';
        traceStep(trace_, "bot", {{"role", std::string(inviter() ? "inviter" : "invitee")}, {"looks", what}});
        if (!options_.pictures) return;
        auto* render = engine().system<RenderSystem>();
        if (!render || !render->painter()) return log::warn("friends demo: nothing is drawn for the picture of {}", what);
        std::string path = *options_.pictures;
        if (path.ends_with(".png")) path.resize(path.size() - 4);
        char number[8];
        std::snprintf(number, sizeof number, "-%02d-", looks_);
        path += number + name + ".png";
        render->captureNextFrame([path](const Image& frame) {
            if (savePng(frame, path)) log::info("friends demo: wrote {}", path);
            else log::error("friends demo: could not write {}", path);
        });
    }

    void say(const std::string& did) {
        log::info("friends demo: {}", did);
        traceStep(trace_, "bot", {{"role", std::string(inviter() ? "inviter" : "invitee")}, {"did", did}});
    }

    FriendsDemoOptions options_;
    FlowTrace* trace_;
    MatchReport report_;
    std::string friendName_;  // the friend's visible name, once known
    int friendCount_ = 0;
    float nextStepAt_ = 0;
    int looks_ = 0;
    bool friendJustMade_ = false;
    bool searchLooked_ = false;
    bool failed_ = false;
    bool done_ = false;
};

}  // namespace

std::optional<FriendsRole> friendsRoleNamed(const std::string& word) {
    if (word == "inviter") return FriendsRole::Inviter;
    if (word == "invitee") return FriendsRole::Invitee;
    return std::nullopt;
}

int playFriendsDemo(Engine& engine, const FriendsDemoOptions& options, FlowTrace* trace, std::ostream& out,
                    std::optional<int> frameLimit) {
    auto& player =
        engine.scenes().persistentScene().createObject("FriendsDemo").addComponent<FriendsPlayer>(options, trace, out);
    if (options.virtualClock) engine.addSystem<FramePacer>(kDemoFramesPerRealSecond);
    engine.scenes().loadScene("LoginSplash");
    const int frames = engine.run(frameLimit.value_or(-1));
    log::info("friends demo: {} frames", frames);
    if (player.done()) return 0;
    if (int signal = StopOnSignals::received()) return StopOnSignals::exitCode(signal);
    MatchReport(out).error("the friends demo did not finish");
    return 1;
}

}  // namespace pool::game
