#include "MatchScreenFixture.h"

#include "platform/engine/anim/AnimationSystem.h"
#include "platform/engine/input/InputSystem.h"
#include "platform/engine/render/RenderSystem.h"
#include "platform/engine/ui/UiSystem.h"

namespace pool::game {

MatchScreenFixture::MatchScreenFixture()
    : storageRoot(std::filesystem::path(::testing::TempDir()) /
                  ("match_screen_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()))) {
    std::filesystem::remove_all(storageRoot);
    input = &engine.addSystem<engine::InputSystem>(engine, false);
    engine.addSystem<engine::RenderSystem>(engine, engine::RenderSettings{});
    engine.addSystem<engine::ui::UiSystem>(engine);
    engine.addSystem<engine::AnimationSystem>();
    storage = &engine.addSystem<engine::StorageSystem>(engine::StoragePaths::under(storageRoot));
    static_cast<GameManagerData&>(GameManager::Instance()) = GameManagerData{};
    engine.scenes().registerScene("S", [this](engine::Scene& s) {
        engine::GameObject& cameraObject = s.createObject("Main Camera");
        cameraObject.setTag("MainCamera");
        cameraObject.transform().setPosition({layout::kTableCentreX, layout::kTableCentreY, -10});
        camera = &cameraObject.addComponent<engine::Camera>();
        camera->orthographicSize = 4;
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
    std::error_code ignored;
    std::filesystem::remove_all(storageRoot, ignored);
}

void MatchScreenFixture::tapPixel(engine::Vector3 pixel) {
    input->queue(engine::InputEvent::pointerDown(pixel));
    input->queue(engine::InputEvent::pointerUp(pixel));
    engine.runFrame();
}

}  // namespace pool::game
