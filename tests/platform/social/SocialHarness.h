#pragma once
// A headless engine with the social platform pointed at an in-process pool-server, and stand-in
// users made and signed in through the stand-in itself. Network answers arrive between frames,
// as in the game; waits are bounded by a generous wall-clock limit, never measured.

#include "platform/engine/app/EngineSetup.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/input/InputSystem.h"
#include "platform/engine/render/Png.h"
#include "platform/engine/render/RenderSystem.h"
#include "platform/engine/render/Screen.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/social/SocialPlatform.h"
#include "protocol/social/SocialProtocol.h"
#include "services/server/ServerMaintenance.h"
#include "services/social/SqlSocialStore.h"
#include "services/storage/ServerDatabase.h"
#include "support/HttpTestClient.h"
#include "support/FrameLoop.h"
#include "support/TestPoolServer.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <thread>

namespace pool::testing {

/// A stand-in user: its id, and its token once signed in to the game.
struct StandInUser {
    std::string name;
    std::string id;
    std::string token;
};

class SocialHarness {
public:
    explicit SocialHarness(const std::function<void(services::ServerConfig&)>& adjust = {}) : server(adjust) {
        // $POOL_TEST_PICTURES names a folder for pictures of the dialogs; the tests draw nothing otherwise.
        picturesFolder = std::getenv("POOL_TEST_PICTURES") ? std::getenv("POOL_TEST_PICTURES") : "";
        engine::addEngineSystems(engine, engine::EngineSetup{.mode = picturesFolder.empty()
                                                                          ? engine::EngineSetup::Mode::Headless
                                                                          : engine::EngineSetup::Mode::Offscreen});
        social = &engine.addSystem<platform::social::SocialPlatform>(
            engine, platform::social::SocialClientConfig{server.socialUrl(), 15});
        engine.scenes().registerScene("Empty", [](engine::Scene&) {});
        engine.scenes().loadScene("Empty");
        engine.runFrame();
    }
    ~SocialHarness() { engine.scenes().unloadAll(); }

    /// A user who never signed in to the game (an invitable friend).
    StandInUser user(const std::string& name) {
        EXPECT_EQ(services::addSocialUser(server.config(), {name, "secret-" + name, "First" + name}), 0);
        services::storage::ServerDatabase database(server.config().database.string(), 1);
        auto store = services::social::openSocialStore(database);
        auto found = store->userByName(name);
        EXPECT_TRUE(found.has_value());
        return {name, found ? found->userId : std::string(), {}};
    }
    /// A user who signed in to the game (a player).
    StandInUser player(const std::string& name) {
        StandInUser u = user(name);
        signInToGame(u);
        return u;
    }
    /// Signs the user in to the game, which makes him a player.
    void signInToGame(StandInUser& u) {
        HttpTestClient http(server.socialUrl());
        nlohmann::json body = {{"userName", u.name}, {"password", "secret-" + u.name}};
        auto answer = http.post(std::string(protocol::social::route::kSignIn), body.dump(), "application/json");
        ASSERT_TRUE(answer && answer->status == 200);
        u.token = nlohmann::json::parse(answer->body)["accessToken"].get<std::string>();
    }
    void befriend(const StandInUser& a, const StandInUser& b) {
        services::SocialFriendCommand command{services::SocialFriendCommand::Action::Add, a.name, b.name};
        EXPECT_EQ(services::runSocialFriendCommand(server.config(), command), 0);
    }
    void signInAs(const StandInUser& u) { social->setAccessToken(u.token, u.id); }

    /// Runs frames until `condition` holds; false after 20 s.
    bool runUntil(const std::function<bool()>& condition) {
        return testing::runFramesUntil(condition, [&] { engine.runFrame(); });
    }
    void runFrames(int frames) {
        for (int i = 0; i < frames; ++i) engine.runFrame();
    }

    /// A press and release at the centre of a canvas element, through the input system.
    void tap(const engine::GameObject& element) {
        engine::Rect r = engine::ui::screenRectOf(element, engine::screenOf(engine));
        engine::Vector3 pixel{r.x + r.width / 2, r.y + r.height / 2};
        auto* input = engine.system<engine::InputSystem>();
        input->queue(engine::InputEvent::pointerDown(pixel));
        input->queue(engine::InputEvent::pointerUp(pixel));
        engine.runFrame();
    }

    /// Writes the next frame to <folder>/<name>.png when a pictures folder is named.
    void picture(const std::string& name) {
        auto* render = engine.system<engine::RenderSystem>();
        if (picturesFolder.empty() || !render) return;
        std::string path = picturesFolder + "/" + name + ".png";
        render->captureNextFrame([path](const engine::Image& frame) { engine::savePng(frame, path); });
        engine.runFrame();
    }

    TestPoolServer server;
    std::string picturesFolder;
    engine::Engine engine;
    platform::social::SocialPlatform* social = nullptr;

};

}  // namespace pool::testing
