// A window resized during a match: the table, the balls and the controls beside the table land
// where a match started at the new size puts them.
#include "game/app/LayoutReport.h"
#include "game/app/MatchCommand.h"
#include "game/scenes/GameScene.h"
#include "platform/engine/app/EngineSetup.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/render/RenderSystem.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

namespace pool::game {
namespace {

using namespace engine;

// The match's pictures and controls whose places a resize must redo.
const char* const kWatched[] = {"Table", "WhiteBall", "PowerHandle", "cueSpinSmall", "MenuButton", "Header"};

struct Match {
    Engine engine;
    explicit Match(Screen size) {
        addEngineSystems(engine, EngineSetup{EngineSetup::Mode::Headless, size});
        registerMatchScenes(engine);
        prepareComputerMatch(0, 1);
        engine.scenes().loadScene(std::string(kGameScene));
        runFrames(120);  // the break message and the slider's way in are over
    }
    void runFrames(int n) {
        for (int i = 0; i < n; ++i) engine.runFrame();
    }
    std::map<std::string, LayoutControl> places() {
        std::map<std::string, LayoutControl> out;
        for (const LayoutControl& c : layoutControls(engine)) out.emplace(c.name, c);
        return out;
    }
};

void expectSamePlaces(std::map<std::string, LayoutControl> resized, std::map<std::string, LayoutControl> fresh,
                      const char* what) {
    for (const char* name : kWatched) {
        ASSERT_TRUE(resized.count(name) && fresh.count(name)) << name << " " << what;
        const LayoutControl &a = resized[name], &b = fresh[name];
        EXPECT_TRUE(a.shown) << name << " " << what;
        for (auto [got, want] : {std::pair{a.x, b.x}, {a.y, b.y}, {a.width, b.width}, {a.height, b.height}})
            EXPECT_NEAR(got, want, 1.0f) << name << " " << what;
    }
}

TEST(LiveResize, TheMatchLooksAsAMatchStartedAtTheNewSize) {
    Match match(Screen{1920, 1080});
    auto* render = match.engine.system<RenderSystem>();
    for (Screen size : {Screen{1024, 768}, Screen{2560, 1080}, Screen{800, 600}, Screen{1920, 1080}}) {
        render->resize(size);
        match.runFrames(2);
        Match fresh(size);
        expectSamePlaces(match.places(), fresh.places(),
                         ("at " + std::to_string(size.width) + "x" + std::to_string(size.height)).c_str());
    }
}

}  // namespace
}  // namespace pool::game
