// The match scene as drawn: nothing shows under the header but the table. The small menu folded
// away under the menu button once left a speck of its labels below the first player's picture.
#include "MatchTableFixture.h"
#include "platform/engine/render/RenderSystem.h"

#include <algorithm>

namespace pool::game {
namespace {

using namespace engine;

TEST(MatchHeaderDrawing, TheStripUnderTheHeaderShowsOnlyTheBackground) {
    Engine engine;
    EngineSetup setup;
    setup.mode = EngineSetup::Mode::Offscreen;
    setup.size = {960, 540};  // half the 1920x1080 canvas
    addEngineSystems(engine, setup);
    registerMatchScenes(engine);
    prepareOfflineMatch(0);
    engine.scenes().loadScene(std::string(kGameScene));
    for (int i = 0; i < 10; ++i) engine.runFrame();
    engine::Image shot;
    engine.system<RenderSystem>()->captureNextFrame([&](const engine::Image& i) { shot = i; });
    engine.runFrame();
    ASSERT_EQ(shot.width(), 960);
    // Canvas units 122..150 down from the top (the header is 120 high), from the left edge to the
    // end of the first player's name: the picture, the name and the menu button above, the table's
    // frame below, the message bubble's tail further right.
    int brightest = 0;
    for (int y = 61; y < 75; ++y)
        for (int x = 0; x < 360; ++x) {
            const Color c = shot.pixel(x, y);
            brightest = std::max({brightest, static_cast<int>(c.r * 255), static_cast<int>(c.g * 255),
                                  static_cast<int>(c.b * 255)});
        }
    EXPECT_LT(brightest, 60) << "something is drawn under the header";
}

}  // namespace
}  // namespace pool::game
