/*
 * Drives the game's login and menu scenes in a headless engine against a pool server inside the
 * test process. The constructor points the settings at that server's ports, and startGame builds
 * an engine from them over one storage folder, so a second call replays a restart on the same
 * device. Presses and typed text are queued as input events and then given a frame, so startGame
 * must come before them. A second back-end client with its own queue reads player data from
 * outside the game.
 */
#include "LoginRig.h"

#include "game/app/FrontDoor.h"
#include "platform/engine/app/EngineSetup.h"
#include "platform/engine/input/InputSystem.h"
#include "platform/engine/render/Screen.h"
#include "platform/engine/storage/StorageSystem.h"
#include "platform/engine/ui/InputField.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/Text.h"

#include "game/state/StaticStrings.h"
#include "support/FrameLoop.h"

#include <chrono>
#include <fstream>
#include <thread>

namespace pool::game {

LoginRig::LoginRig() {
    // No keyring of the person running the tests is touched: passwords go to the fallback file.
    environment_.unset("DBUS_SESSION_BUS_ADDRESS");
    settings.services.backendUrl = server.backendUrl();
    settings.services.socialUrl = server.socialUrl();
    settings.services.rooms = {"127.0.0.1", server.server().port("rooms")};
    settings.services.chat = {"127.0.0.1", server.server().port("chat")};
    settings.services.adsUrl = settings.services.houseAdsUrl = testing::kNoAdServiceUrl;
    settings.trace = &trace_;
    // The game speaks to the test server's title.
    std::ofstream(device_.path() / "deployment.toml") << "PlayFabTitleID = \"" << testing::kTestTitleId << "\"\n";
    // The temporary stream above closes at the end of its statement, so the text is in the file
    // before it is read here.
    StaticStrings::loadDeployment(device_.path() / "deployment.toml");
    other_ = std::make_unique<platform::backend::BackendClient>(
        platform::backend::BackendClientConfig{server.backendUrl(), testing::kTestTitleId}, otherQueue_);
}

LoginRig::~LoginRig() {
    // The engine ends first, while the state its scenes use is still in place; then the
    // process-wide GameManager gets back what it held before this test.
    quitGame();
    static_cast<GameManagerData&>(GameManager::Instance()) = saved_;
    StaticStrings::loadDeployment(device_.path() / "none.toml");  // back to the defaults
}

void LoginRig::startGame() {
    quitGame();
    // GameManager outlives the engine, so its data is reset by hand to what a new process would
    // start with. Without this a restarted game would still see the coins and name of the run
    // before.
    static_cast<GameManagerData&>(GameManager::Instance()) = GameManagerData{};
    engine_ = std::make_unique<engine::Engine>();
    engine::addEngineSystems(*engine_, engine::EngineSetup{.mode = engine::EngineSetup::Mode::Headless,
                                                           .storage = engine::StoragePaths::under(device_.path())});
    input_ = engine_->system<engine::InputSystem>();
    registerFrontDoor(*engine_, settings);
    engine_->scenes().registerScene("GameScene", [this](engine::Scene&) { ++gameSceneLoads; });
    engine_->scenes().loadScene(std::string(kLoginScene));
    // Tests press a button straight after startGame, so the requested scene gets a frame here.
    engine_->runFrame();
}

void LoginRig::quitGame() {
    if (!engine_) return;
    engine_->scenes().unloadAll();
    engine_.reset();
    input_ = nullptr;
}

bool LoginRig::runUntil(const std::function<bool()>& condition) {
    return testing::runFramesUntil(condition, [&] { engine_->runFrame(); });
}

void LoginRig::runFrames(int frames) {
    for (int i = 0; i < frames; ++i) engine_->runFrame();
}

bool LoginRig::inScene(const std::string& name) const {
    // With a load pending the answer is false even if the name matches, so a scene about to be
    // replaced does not count as reached.
    return engine_ && engine_->scenes().activeScene().name() == name && !engine_->scenes().loadPending();
}

engine::GameObject* LoginRig::object(const std::string& name) const {
    return engine_ ? engine_->scenes().find(name) : nullptr;
}

void LoginRig::press(const std::string& name) {
    engine::GameObject* target = object(name);
    ASSERT_TRUE(target) << name << " does not show";
    press(*target);
}

void LoginRig::press(const engine::GameObject& target) {
    engine::Rect r = engine::ui::screenRectOf(target, engine::screenOf(*engine_));
    // Half the size is added to the corner: x 100 with width 40 gives 120.
    engine::Vector3 centre{r.x + r.width / 2, r.y + r.height / 2};
    input_->queue(engine::InputEvent::pointerDown(centre));
    input_->queue(engine::InputEvent::pointerUp(centre));
    engine_->runFrame();
}

void LoginRig::type(const std::string& field, const std::string& text) {
    engine::GameObject* target = object(field);
    ASSERT_TRUE(target) << field << " does not show";
    auto* input = target->getComponent<engine::ui::InputField>();
    ASSERT_TRUE(input) << field << " is not a text field";
    press(field);
    // The typed event names no field, so the focus decides where the text lands. Without focus the
    // test fails here, before anything is typed.
    ASSERT_TRUE(input->isFocused()) << field << " took no focus";
    input->setText("");
    input_->queue(engine::InputEvent::typed(text));
    // The text is still in the queue until this frame, so the focus is taken away afterwards.
    engine_->runFrame();
    input->deactivateInputField();
}

std::string LoginRig::textOf(const std::string& name) const {
    engine::GameObject* o = object(name);
    auto* t = o ? o->getComponent<engine::ui::Text>() : nullptr;
    return t ? t->text : "<missing>";
}

engine::StorageSystem& LoginRig::storage() { return *engine_->system<engine::StorageSystem>(); }

std::string LoginRig::preference(const std::string& key) { return storage().preferences().getString(key, "<none>"); }

std::string LoginRig::storedGuestId() {
    auto id = storage().credentials().password("unique_identifier");
    return id ? id->reveal() : "<none>";
}

std::map<std::string, std::string> LoginRig::userDataOf(const std::string& playerId) {
    std::map<std::string, std::string> flat;
    if (!other_->isLoggedIn()) {
        auto login = await<platform::backend::LoginResult>([&](auto ok, auto fail) {
            other_->loginWithCustomId("a-watching-device-of-the-test", true, ok, fail);
        });
        EXPECT_TRUE(login) << "the watching device could not log in";
    }
    auto data = await<platform::backend::UserData>(
        [&](auto ok, auto fail) { other_->getUserData(playerId, ok, fail); });
    // A request that failed or timed out leaves the map empty, and a test that looks up a key with
    // [] then compares against an empty string.
    if (data)
        for (const auto& [key, record] : *data) flat[key] = record.value;
    return flat;
}

}  // namespace pool::game
