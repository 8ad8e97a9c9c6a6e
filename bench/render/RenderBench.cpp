// The time of one 1920x1080 frame of the drawing test scene in SDL's software renderer, offscreen:
// balls turning in place (every ball repainted each frame), balls rolling across the cloth
// (turning and moving, so each disc also lands on new sub-pixel places), balls at rest, and, as
// the reference, a frame of an empty scene (clear and read nothing else). Prints the median and
// the 90th percentile.

#include "game/app/TestScene.h"
#include "platform/engine/app/EngineSetup.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/render/BallRenderer.h"
#include "platform/engine/render/Camera.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace pool;

struct Figures {
    double median, p90;
};

/// Slides a ball to and fro along a slanted line, a fraction of a pixel to a few pixels a frame.
class Drift : public engine::Component {
  public:
    void start() override { home_ = transform().position(); }
    void update() override {
        float t = time().time();
        transform().setPosition(home_ + engine::Vector3(0.6f, 0.25f) * std::sin(2.0f * t));
    }

  private:
    engine::Vector3 home_;
};

void driftBalls(engine::Scene& scene) {
    std::vector<engine::GameObject*> balls;
    for (const auto& object : scene.objects())
        if (object->getComponent<engine::BallRenderer>()) balls.push_back(object.get());
    for (engine::GameObject* ball : balls) ball->addComponent<Drift>();
}

Figures timeFrames(engine::Engine& engine, int frames) {
    for (int i = 0; i < 5; ++i) engine.runFrame();  // pictures made, textures uploaded
    std::vector<double> ms;
    for (int i = 0; i < frames; ++i) {
        auto start = std::chrono::steady_clock::now();
        engine.runFrame();
        ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms[ms.size() * 9 / 10]};
}

Figures run(const std::string& scene, float timeScale, int frames, bool drifting = false) {
    engine::Engine engine;
    engine::EngineSetup setup;
    setup.mode = engine::EngineSetup::Mode::Offscreen;
    engine::addEngineSystems(engine, setup);
    game::registerRenderTestScene(engine.scenes());
    engine.scenes().registerScene(
        "Empty", [](engine::Scene& s) { s.createObject("Main Camera").addComponent<engine::Camera>(); });
    engine.scenes().loadScene(scene);
    engine.time().setTimeScale(timeScale);
    if (drifting) {
        engine.runFrame();  // the scene is built
        driftBalls(engine.scenes().activeScene());
    }
    return timeFrames(engine, frames);
}

void print(const char* what, Figures f) {
    std::printf("%-44s median %7.2f ms   p90 %7.2f ms\n", what, f.median, f.p90);
}

}  // namespace

int main(int argc, char** argv) {
    int frames = argc > 1 ? std::max(10, std::atoi(argv[1])) : 200;
    pool::log::setLevel("warn");
    std::printf("1920x1080, SDL software renderer, %d frames each\n", frames);
    print("test scene, balls turning in place", run(std::string(pool::game::kRenderTestScene), 1, frames));
    print("test scene, balls rolling across the cloth",
          run(std::string(pool::game::kRenderTestScene), 1, frames, true));
    print("test scene, balls at rest", run(std::string(pool::game::kRenderTestScene), 0, frames));
    print("reference: empty scene (clear only)", run("Empty", 1, frames));
    return 0;
}
