#pragma once
// A pool-server in-process (back-end, social stand-in, rooms and chat on ephemeral loopback
// ports) and the game's login and menu scenes in a headless engine on the virtual clock, with
// their storage in a temporary folder. Buttons are pressed and text is typed through the real
// input path. "Starting the game again" makes a new engine over the same storage, as a second
// run of the program on the same device would.

#include "game/scenes/LoginScene.h"
#include "game/social/FlowTrace.h"
#include "game/state/GameManager.h"
#include "platform/backend/BackendClient.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/MainThreadQueue.h"
#include "platform/engine/testing/ScopedEnvironment.h"
#include "support/TestPoolServer.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

namespace pool::engine {
class InputSystem;
class StorageSystem;
namespace ui {
class Text;
}
}  // namespace pool::engine

namespace pool::game {

class PlayFabManager;

class LoginRig : public ::testing::Test {
  protected:
    LoginRig();
    ~LoginRig() override;

    /// A new engine over the same storage with a fresh game state; loads "LoginSplash".
    void startGame();
    /// Ends the running engine (the program quits).
    void quitGame();

    /// Runs frames until `condition` holds; false after 20 s of real time.
    bool runUntil(const std::function<bool()>& condition);
    void runFrames(int frames);
    bool inScene(const std::string& name) const;
    /// Runs until the menu has loaded and started.
    bool reachesMenu() {
        bool reached = runUntil([this] { return inScene("Menu"); });
        runFrames(1);
        return reached;
    }

    /// Presses the active object of that name (its centre) with the pointer.
    void press(const std::string& name);
    /// Presses that object (its centre) with the pointer.
    void press(const engine::GameObject& target);
    /// Presses the menu's "Log out" and says yes to its question.
    void logOut() {
        press("LogOutButton");
        press("ConfirmYesButton");
    }
    /// Presses the text field, types `text` into it (after clearing it) and takes the focus away.
    void type(const std::string& field, const std::string& text);
    /// The active object of that name, or null.
    engine::GameObject* object(const std::string& name) const;
    bool shows(const std::string& name) const { return object(name) != nullptr; }
    /// The text of the named text object ("<missing>" when it does not show).
    std::string textOf(const std::string& name) const;

    engine::Engine& engine() { return *engine_; }
    engine::StorageSystem& storage();
    PlayFabManager* playFab() const { return GameManager::Instance().playfabManager; }
    std::string preference(const std::string& key);
    /// The guest's custom id as the device keeps it ("<none>" when it keeps none).
    std::string storedGuestId();

    /// A client of the back-end of its own, logged in as nobody yet (another device).
    platform::backend::BackendClient& otherDevice() { return *other_; }
    /// Waits for one of the other device's calls.
    template <typename T, typename Call>
    std::optional<T> await(Call&& call);
    /// The player's user data as another player sees it.
    std::map<std::string, std::string> userDataOf(const std::string& playerId);

    testing::TestPoolServer server{[](services::ServerConfig& c) { c.services = {"social", "backend", "rooms", "chat"}; }};
    std::ostringstream traceText;
    LoginSceneSettings settings;  // the services of `server`; a test may change them before startGame
    int gameSceneLoads = 0;

  private:
    GameManagerData saved_ = GameManager::Instance();
    testing::TempFolder device_{"pool-login-device"};
    std::unique_ptr<engine::Engine> engine_;
    engine::InputSystem* input_ = nullptr;
    engine::MainThreadQueue otherQueue_;
    std::unique_ptr<platform::backend::BackendClient> other_;
    FlowTrace trace_{traceText};
    test::ScopedEnvironment environment_;
};

template <typename T, typename Call>
std::optional<T> LoginRig::await(Call&& call) {
    std::optional<T> result;
    bool done = false;
    call([&](const T& value) { result = value, done = true; },
         [&](const platform::backend::BackendError&) { done = true; });
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done && std::chrono::steady_clock::now() < deadline) {
        if (otherQueue_.drain() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return result;
}

}  // namespace pool::game
