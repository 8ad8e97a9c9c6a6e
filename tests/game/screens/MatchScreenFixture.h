#pragma once
// A headless engine with the game's systems (storage in a temporary folder), and a scene "S"
// holding a camera over a table collider and the match screen alone (no table side: the cue
// controller link stays null). Pointer events go through the real input path. The game state is restored
// after each test. (The input headers stay in the fixture's source: their Key clashes with the animation's
// Key.)

#include "game/scenes/GameSceneLayout.h"
#include "game/scenes/GameSceneScreen.h"
#include "game/screens/GameControllerScript.h"
#include "game/state/GameManager.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/storage/StorageSystem.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/Text.h"

#include <gtest/gtest.h>

namespace pool::engine {
class InputSystem;
}

#include <filesystem>
#include <string>

namespace pool::game {

class MatchScreenFixture : public ::testing::Test {
  protected:
    static constexpr float kFrame = 1.0f / 60;

    MatchScreenFixture();
    ~MatchScreenFixture() override;

    /// Offline: two players on this device, player 1 breaks.
    void offline() {
        GameManager& gm = GameManager::Instance();
        gm.offlineMode = true;
        gm.roomOwner = true;
    }
    /// Loads the scene and runs its first frame (the components start).
    void load() {
        engine.scenes().loadScene("S");
        engine.runFrame();
        controller = screen.gameController;
    }
    void runFrames(int frames) {
        for (int i = 0; i < frames; ++i) engine.runFrame();
    }
    void runSeconds(float seconds) { runFrames(static_cast<int>(seconds / kFrame + 0.5f)); }

    /// A press and release at the centre of a canvas element, through the input system.
    void tapElement(const engine::GameObject& element) {
        engine::Rect r = engine::ui::screenRectOf(element, engine::screenOf(engine));
        tapPixel({r.x + r.width / 2, r.y + r.height / 2});
    }
    /// The same at a world point, through the camera.
    void tapWorld(engine::Vector3 world) { tapPixel(camera->worldToScreenPoint(world)); }
    void tapPixel(engine::Vector3 pixel);

    std::string bubble() const { return screen.bubbleText->text; }
    std::string textOf(const char* name) {
        engine::GameObject* o = engine.scenes().activeScene().find(name);
        return o && o->getComponent<engine::ui::Text>() ? o->getComponent<engine::ui::Text>()->text
                                                        : "<missing>";
    }
    void setLanguage(const char* language) { storage->preferences().setString("Language", language); }

    GameManagerData saved = GameManager::Instance();
    std::filesystem::path storageRoot;
    engine::Engine engine;
    engine::InputSystem* input = nullptr;
    engine::StorageSystem* storage = nullptr;
    engine::Camera* camera = nullptr;
    engine::GameObject* ballHand = nullptr;
    GameSceneScreen screen;
    GameControllerScript* controller = nullptr;
    int menuLoads = 0;
    int winnerLoads = 0;
};

}  // namespace pool::game
