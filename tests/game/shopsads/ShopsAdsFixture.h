#pragma once
// A headless game against an in-process pool-server (back-end, social stand-in, ad network and
// house ads on ephemeral ports): the engine with its systems, the social platform and the ad
// network's client, a PlayFabManager signed in as a new guest, and the real "Menu" scene. Presses
// go through the input system; game time is the virtual clock. Network answers are waited for
// with a generous wall-clock bound, never measured. The game state is restored afterwards.

#include "game/app/ShopsAndAdsServices.h"
#include "game/scenes/MenuScene.h"
#include "game/social/PlayFabManager.h"
#include "game/state/GameManager.h"
#include "game/state/StaticStrings.h"
#include "platform/engine/app/EngineSetup.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/input/InputSystem.h"
#include "platform/engine/render/Screen.h"
#include "support/FrameLoop.h"
#include "platform/engine/storage/StorageSystem.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/Text.h"
#include "support/HttpTestClient.h"
#include "support/ServerCoins.h"
#include "support/TestPoolServer.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <thread>

namespace pool::game {

class ShopsAdsFixture : public ::testing::Test {
  protected:
    using Adjust = std::function<void(services::ServerConfig&)>;

    explicit ShopsAdsFixture(const Adjust& adjust = {})
        : server([&adjust](services::ServerConfig& c) {
              c.services = {"social", "backend", "ads", "houseads"};
              c.ads.seed = 1;
              c.titleId = StaticStrings::PlayFabTitleID();  // the game's own title
              if (adjust) adjust(c);
          }),
          storageRoot(folder.path() / "storage") {
        static_cast<GameManagerData&>(GameManager::Instance()) = GameManagerData{};
        engine::addEngineSystems(engine, engine::EngineSetup{.mode = engine::EngineSetup::Mode::Headless,
                                                             .storage = engine::StoragePaths::under(storageRoot)});
        services.backendUrl = server.backendUrl();
        services.socialUrl = server.socialUrl();
        services.adsUrl = server.adsUrl();
        services.houseAdsUrl = server.houseAdsUrl();
        addShopsAndAdsServices(engine, services);
        registerMenuScene(engine.scenes());
        engine.scenes().registerScene("Empty", [](engine::Scene&) {});
        engine.scenes().loadScene("Empty");
        engine.runFrame();
    }

    ~ShopsAdsFixture() override {
        engine.scenes().unloadAll();
        static_cast<GameManagerData&>(GameManager::Instance()) = saved;
    }

    /// A PlayFabManager of a new guest account with `coins`, on the server's books and in its working copy.
    PlayFabManager& signIn(int coins) {
        auto& object = engine.scenes().persistentScene().createObject("PlayFabManager");
        object.setActive(false);  // it wakes with the addresses set
        auto& pm = object.addComponent<PlayFabManager>();
        pm.services = services;
        object.setActive(true);
        engine.runFrame();
        bool done = false;
        pm.backend().loginWithCustomId(
            "shop-test-device", true,
            [&](const platform::backend::LoginResult& r) {
                pm.PlayFabId = r.playerId;
                done = true;
            },
            [&](const platform::backend::BackendError& e) { ADD_FAILURE() << e.message, done = true; });
        EXPECT_TRUE(runUntil([&] { return done; }));
        if (coins != 0) testing::bookCoins(server.config(), pm.PlayFabId, coins);
        GameManager::Instance().coinsCount = coins;
        playfab = &pm;
        return pm;
    }

    /// The signed-in player's stored records.
    std::map<std::string, std::string> storedData() {
        std::map<std::string, std::string> data;
        bool done = false;
        playfab->backend().getUserData(
            playfab->PlayFabId,
            [&](const platform::backend::UserData& d) {
                for (const auto& [k, v] : d) data[k] = v.value;
                done = true;
            },
            [&](const platform::backend::BackendError& e) { ADD_FAILURE() << e.message, done = true; });
        EXPECT_TRUE(runUntil([&] { return done; }));
        return data;
    }

    void loadMenu() {
        engine.scenes().loadScene(std::string(kMenuScene));
        runFrames(2);
    }

    bool runUntil(const std::function<bool()>& condition) {
        return testing::runFramesUntil(condition, [&] { engine.runFrame(); });
    }
    void runFrames(int frames) {
        for (int i = 0; i < frames; ++i) engine.runFrame();
    }
    void runSeconds(float seconds) { runFrames(static_cast<int>(seconds * 60 + 0.5f)); }

    engine::GameObject* find(const std::string& path) {
        auto slash = path.find('/');
        engine::GameObject* root = engine.scenes().find(path.substr(0, slash));
        if (!root || slash == std::string::npos) return root;
        engine::Transform* child = root->transform().find(path.substr(slash + 1));
        return child ? &child->gameObject() : nullptr;
    }
    std::string textAt(const std::string& path) {
        engine::GameObject* o = find(path);
        auto* t = o ? o->getComponentInChildren<engine::ui::Text>(true) : nullptr;
        return t ? t->text : "<missing " + path + ">";
    }
    /// A press and release at the centre of an element, through the input system.
    void tap(const std::string& path) {
        engine::GameObject* o = find(path);
        ASSERT_NE(o, nullptr) << path;
        tapObject(*o);
    }
    void tapObject(const engine::GameObject& o) {
        engine::Rect r = engine::ui::screenRectOf(o, engine::screenOf(engine));
        engine::Vector3 pixel{r.x + r.width / 2, r.y + r.height / 2};
        auto* input = engine.system<engine::InputSystem>();
        input->queue(engine::InputEvent::pointerDown(pixel));
        input->queue(engine::InputEvent::pointerUp(pixel));
        engine.runFrame();
    }

    GameManagerData saved = GameManager::Instance();
    testing::TempFolder folder{"shopsads-test"};
    testing::TestPoolServer server;
    std::filesystem::path storageRoot;
    engine::Engine engine;
    ServiceAddresses services;
    PlayFabManager* playfab = nullptr;
};

}  // namespace pool::game
