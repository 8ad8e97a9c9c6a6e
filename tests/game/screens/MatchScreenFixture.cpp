/*
 * Builds and tears down the headless engine on which the match screen tests run. The constructor
 * makes a storage folder for the test, adds the engine systems, resets the shared game state and
 * registers the scenes; camera, ballHand and screen stay unset until scene "S" is loaded and its
 * builder runs. The destructor undoes this in reverse order.
 */
#include "MatchScreenFixture.h"

#include "platform/engine/app/EngineSetup.h"
#include "platform/engine/input/InputSystem.h"
#include "platform/engine/physics/BoxCollider.h"

#include <unistd.h>

namespace pool::game {

MatchScreenFixture::MatchScreenFixture()
    : storageRoot(
          std::filesystem::path(::testing::TempDir()) /
          ("match_screen_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
           std::to_string(::getpid()))) {
    // A reused process id can leave an old folder here; removing it gives the test empty storage.
    std::filesystem::remove_all(storageRoot);
    addEngineSystems(engine, engine::EngineSetup{.mode = engine::EngineSetup::Mode::Headless,
                                                 .storage = engine::StoragePaths::under(storageRoot)});
    input = engine.system<engine::InputSystem>();
    storage = engine.system<engine::StorageSystem>();
    // The assignment replaces just the GameManagerData part. The member saved copied the earlier
    // state before this body ran.
    static_cast<GameManagerData&>(GameManager::Instance()) = GameManagerData{};
    engine.scenes().registerScene("S", [this](engine::Scene& s) {
        engine::GameObject& cameraObject = s.createObject("Main Camera");
        cameraObject.setTag("MainCamera");
        cameraObject.transform().setPosition({layout::kTableCentreX, layout::kTableCentreY, -10});
        camera = &cameraObject.addComponent<engine::Camera>();
        camera->orthographicSize = 4;
        // The table takes the presses that no button nearer the camera takes.
        engine::GameObject& table = s.createObject("Table");
        table.transform().setPosition({layout::kTableCentreX, layout::kTableCentreY, 1});
        table.addComponent<engine::BoxCollider>(engine::BoxColliderDef{.size = {16, 8, 1}});
        ballHand = &s.createObject("BallHand");
        GameManager::Instance().ballHand = ballHand;
        screen = buildGameSceneScreen(s);
    });
    engine.scenes().registerScene("Menu", [this](engine::Scene&) { ++menuLoads; });
    engine.scenes().registerScene("WinnerScene", [this](engine::Scene&) { ++winnerLoads; });
}

MatchScreenFixture::~MatchScreenFixture() {
    engine.scenes().unloadAll();
    static_cast<GameManagerData&>(GameManager::Instance()) = saved;
    // With the error_code overload a failed removal cannot throw out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(storageRoot, ignored);
}

void MatchScreenFixture::tapPixel(engine::Vector3 pixel) {
    input->queue(engine::InputEvent::pointerDown(pixel));
    input->queue(engine::InputEvent::pointerUp(pixel));
    engine.runFrame();
}

}  // namespace pool::game
