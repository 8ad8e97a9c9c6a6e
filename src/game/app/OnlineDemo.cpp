#include "game/app/OnlineDemo.h"

#include "game/ai/ShotChoice.h"
#include "game/app/MatchDriver.h"
#include "game/app/MatchReport.h"
#include "game/net/MatchRoom.h"
#include "game/app/ScreenPress.h"
#include "game/screens/WinnerControllerScript.h"
#include "game/state/GameManager.h"
#include "game/social/PlayFabManager.h"
#include "game/table/CueController.h"
#include "platform/engine/app/FramePacer.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/core/Scene.h"
#include "platform/engine/render/RenderSystem.h"
#include "platform/engine/ui/Text.h"

#include <csignal>
#include <fstream>
#include <utility>
#include <memory>

namespace pool::game {

using namespace engine;

namespace {

constexpr int kDemoShotLimit = 400;
// Exact aim, and a cue ball in hand is put where a straight shot is open: the other device sees it placed.
const PlannerSkill kDemoSkill{.placesCueBall = true};
constexpr float kPressEverySeconds = 1.0f;   // a person's pace between two presses of a screen
constexpr float kWinnerScreenSeconds = 4.0f;  // looks at the winner screen before going on
constexpr float kSearchAgainSeconds = 3.0f;   // after the match-making screen closed
constexpr float kRematchAnswerSeconds = 6.0f;  // waits this long for the answer to its rematch request
constexpr float kUnreachableSeconds = 30.0f;   // the services away this long end the demo

/// Presses the middle of a shown screen element, as a finger would.
bool press(Engine& engine, const Scene& scene, const char* name) {
    GameObject* element = scene.find(name);
    return element && element->activeInHierarchy() && pressOnScreen(engine, *element);
}

/// Follows the scenes from the persistent scene and acts in each as the player would.
class OnlineDemoPlayer : public Component {
  public:
    OnlineDemoPlayer(const OnlineDemoOptions& options, std::ostream& out) : options_(options), report_(out) {
        if (options.wireLog) wireTap_ = std::make_shared<rooms::WireTap>();
    }

    bool done() const { return done_; }
    bool failed() const { return failed_; }

    // After the frame's events and routines, before the scene changes: the moment a device that
    // dies during the match's load is gone, its opponent at the table or still waiting for it.
    void lateUpdate() override {
        if (!options_.freezeAtMatchLoad || frozen_) return;
        const auto& next = engine().scenes().pendingLoad();
        if (!next || *next != "GameScene") return;
        frozen_ = true;
        report_.frozen();
        ::raise(SIGSTOP);
    }
    /// What the room client saw, when asked for.
    const rooms::WireTap* wireTap() const { return wireTap_.get(); }

    void update() override {
        tapTheRoomClient();
        if (failed_) return;
        if (endsInFailure()) return;
        Scene& scene = engine().scenes().activeScene();
        if (scene.name() != sceneName_) {
            if (matchLeftWithoutResult(scene.name())) return;
            sceneName_ = scene.name();
        }
        if (&scene != scene_) {
            scene_ = &scene;
            sceneStartedAt_ = time().time();
            lastPressAt_ = -kPressEverySeconds;
            resultShown_ = false;
            rematchAskedAt_.reset();
            onSceneStarted(scene);
        }
        reportRoomLink();
        // A full-screen ad covers the screen: close it, as a person would, before anything else.
        if (closeShownAd(engine())) return;
        const std::string& name = scene.name();
        if (name == "GameScene") inMatch();
        if (name == "Menu") inMenu(scene);
        if (name == "WinnerScene") inWinnerScreen(scene);
    }

  private:
    // What a person at the screen would give up on: the login refused, the services away for
    // 30 s, or a match lost by forfeit or abandoned. Unless asked to play on, the demo ends.
    bool endsInFailure() {
        const GameManager& gm = GameManager::Instance();
        if (gm.playfabManager && gm.playfabManager->loginRefusal) return fail(*gm.playfabManager->loginRefusal);
        // A slow answer is an answer: only the time the game knows the server away counts.
        rooms::RoomClient* room = matchRoomClient();
        const float now = time().unscaledTime();
        const bool connected = room && room->isConnectedAndReady();
        if (connected || (gm.playfabManager && !gm.playfabManager->servicesUnreachable)) lastReachableAt_ = now;
        if (!options_.playOn && now - lastReachableAt_ > kUnreachableSeconds)
            return fail("the services could not be reached for " + std::to_string(static_cast<int>(kUnreachableSeconds)) + " s");
        if (gm.cueController && gm.cueController->matchBegun()) matchBegun_ = true;
        return false;
    }

    // The match scene gives way to anything but the winner screen: the match has no result here.
    bool matchLeftWithoutResult(const std::string& next) {
        const bool begun = std::exchange(matchBegun_, false);
        if (sceneName_ != "GameScene" || !begun || next == "WinnerScene" || options_.playOn) return false;
        if (next == "LoginSplash") return fail("the match was lost by forfeit: the connection to the room service was lost");
        return fail("the match was abandoned");
    }

    bool fail(const std::string& why) {
        failed_ = true;
        log::error("online demo: {}", why);
        report_.error(why);
        engine().quit();
        return true;
    }

    void onSceneStarted(Scene& scene) {
        if (scene.name() != "GameScene") return;
        ++matches_;
        matchLineDue_ = true;
        driver_ = &addDemoMatchPlayer(scene, report_);
        driver_->aimSweepFrames = options_.aimSweepFrames;
    }

    // The back-end glue (and its room client) is made anew after a lost connection.
    void tapTheRoomClient() {
        rooms::RoomClient* room = matchRoomClient();
        if (!wireTap_ || !room || room == tapped_) return;
        room->setWireTap(wireTap_);
        tapped_ = room;
    }

    // Once the match has begun the stake is paid: the match line shows the coins after it.
    void inMatch() {
        const GameManager& gm = GameManager::Instance();
        if (!matchLineDue_ || !gm.cueController || !gm.cueController->matchBegun()) return;
        matchLineDue_ = false;
        report_.match(gm.tableNumber, gm.cueController->localPlayer, gm.coinsCount);
    }

    // A line when the room link drops, and when the seat is back or lost.
    void reportRoomLink() {
        const GameManager& gm = GameManager::Instance();
        if (gm.roomLinkResuming && !linkLost_) report_.link("lost");
        if (gm.seatsLost > seatsLost_) {
            report_.link("seatLost");
        } else if (!gm.roomLinkResuming && linkLost_) {
            report_.link("resumed");
        }
        if (gm.opponentSeatHeld && !opponentHeld_) report_.link("opponentHeld");
        if (!gm.opponentSeatHeld && opponentHeld_ && !gm.opponentDisconnected) report_.link("opponentBack");
        linkLost_ = gm.roomLinkResuming;
        seatsLost_ = gm.seatsLost;
        opponentHeld_ = gm.opponentSeatHeld;
    }

    bool mayPress() {
        if (time().time() - lastPressAt_ < kPressEverySeconds) return false;
        lastPressAt_ = time().time();
        return true;
    }

    void inMenu(Scene& scene) {
        if (leftForMenu_) return finish();
        reportCannotPlayNotice(scene);
        if (searching_) {
            // A search the screen gave up (the opponent could not play) starts again.
            GameObject* screen = GameManager::Instance().MatchPlayersCanvas;
            if (screen && screen->activeInHierarchy()) searchShownAt_ = time().time();
            if (time().time() - searchShownAt_ > kSearchAgainSeconds) searching_ = false;
            return;
        }
        if (!mayPress()) return;
        GameObject* tables = scene.findIncludingInactive("TablesCanvas");
        if (tables && tables->activeInHierarchy()) {
            const std::string card = "Table" + std::to_string(options_.table);
            if (press(engine(), scene, card.c_str())) {
                searching_ = true;
                searchShownAt_ = time().time();
            }
            return;
        }
        press(engine(), scene, "PlayOnlineButton");
    }

    // The match-making screen's notice that the opponent cannot play goes into the report, once
    // each time it shows.
    void reportCannotPlayNotice(Scene& scene) {
        GameObject* notice = scene.findIncludingInactive("CantPlayNowOppo");
        const bool shown = notice && notice->activeInHierarchy();
        if (shown && !cannotPlayShown_)
            if (auto* text = notice->getComponent<ui::Text>()) report_.message(text->text);
        cannotPlayShown_ = shown;
    }

    void inWinnerScreen(Scene& scene) {
        searching_ = false;
        if (!resultShown_) {
            resultShown_ = true;
            report_.result(GameManager::Instance().iWon, GameManager::Instance().coinsCount);
        }
        if (time().time() - sceneStartedAt_ < kWinnerScreenSeconds || !mayPress()) return;
        // Asked, it gives the other player time to answer (the rematch starts when both have asked).
        if (rematchAskedAt_ && time().time() - *rematchAskedAt_ < kRematchAnswerSeconds) return;
        GameObject* rematch = scene.findIncludingInactive("RematchButton");
        const bool wantRematch = matches_ <= options_.rematches;
        if (wantRematch && options_.rematchOnRequest && !opponentAskedForARematch(scene)) return;
        if (wantRematch && rematch && rematch->activeInHierarchy()) {
            if (press(engine(), scene, "RematchButton")) rematchAskedAt_ = time().time();
            return;
        }
        if (!wantRematch || !rematch || !rematch->activeInHierarchy()) {
            if (press(engine(), scene, "MenuButton")) leftForMenu_ = true;
        }
    }

    static bool opponentAskedForARematch(Scene& scene) {
        GameObject* controller = scene.find("WinnerController");
        auto* winner = controller ? controller->getComponent<WinnerControllerScript>() : nullptr;
        return winner && winner->rematchRequest;
    }

    void finish() {
        if (done_) return;
        done_ = true;
        engine().quit();
    }

    OnlineDemoOptions options_;
    MatchReport report_;
    std::shared_ptr<rooms::WireTap> wireTap_;
    rooms::RoomClient* tapped_ = nullptr;
    MatchDriver* driver_ = nullptr;
    Scene* scene_ = nullptr;
    float sceneStartedAt_ = 0;
    float lastPressAt_ = 0;
    float searchShownAt_ = 0;
    bool matchLineDue_ = false;
    int matches_ = 0;
    bool searching_ = false;
    bool resultShown_ = false;
    bool cannotPlayShown_ = false;
    std::optional<float> rematchAskedAt_;
    bool leftForMenu_ = false;
    bool frozen_ = false;
    std::string sceneName_;     // of the scene the last frame showed
    bool matchBegun_ = false;   // the match of this scene has begun here
    float lastReachableAt_ = 0;  // unscaled seconds: the room service answered
    bool failed_ = false;
    bool done_ = false;
    bool linkLost_ = false;
    bool opponentHeld_ = false;
    int seatsLost_ = 0;
};

bool writeWireLog(const rooms::WireTap& tap, const std::string& path) {
    std::ofstream file(path, std::ios::trunc);
    tap.writeJsonLines(file);
    file.close();
    if (file) return true;
    log::error("cannot write the wire log {}", path);
    return false;
}

}  // namespace

MatchDriver& addDemoMatchPlayer(Scene& scene, MatchReport& report) {
    auto shot = std::make_shared<int>(0);
    Engine* e = &scene.engine();
    auto& driver = scene.createObject("DemoPlayer").addComponent<MatchDriver>(report, [shot, e]() -> std::optional<ScenarioShot> {
        if (*shot >= kDemoShotLimit) return std::nullopt;
        return choosePlayerShot(kDemoSkill, e->random(), (*shot)++);
    });
    driver.secondsPerShot = 600;  // the other device's replay and the network come first
    return driver;
}

int playOnlineDemo(Engine& engine, const OnlineDemoOptions& options, std::ostream& out, std::optional<int> frameLimit) {
    auto& player = engine.scenes().persistentScene().createObject("OnlineDemo").addComponent<OnlineDemoPlayer>(options, out);
    if (options.virtualClock) engine.addSystem<FramePacer>(kDemoFramesPerRealSecond);
    if (options.seed) engine.random().seed(*options.seed);
    engine.scenes().loadScene("LoginSplash");
    const int frames = engine.run(frameLimit.value_or(-1));
    log::info("online demo: {} frames", frames);
    if (options.wireLog && !writeWireLog(*player.wireTap(), *options.wireLog)) return 1;
    if (player.failed()) return 1;
    if (player.done()) return 0;
    MatchReport(out).error("the online demo did not finish");
    return 1;
}

}  // namespace pool::game
