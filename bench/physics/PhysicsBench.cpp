// The break on a full table: sixteen balls of the game's size, six pockets and four cushions, the
// cue ball struck with the game's strongest power-0 shot (about 50 units/s). For each substep
// count it prints the time of one physics step and the CPU time until every ball rests (medians
// over many breaks with slightly different aims), against the real-time budget of a step.
//
//   physics_bench [runs]     (default 31)

#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/core/Scene.h"
#include "platform/engine/physics/BoxCollider.h"
#include "platform/engine/physics/PhysicsWorld.h"
#include "platform/engine/physics/Rigidbody.h"
#include "platform/engine/physics/SphereCollider.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

using namespace pool::engine;

namespace {

constexpr float kBallDepth = -0.24f;
constexpr float kBallRadius = 0.18f;
constexpr float kBallMass = 0.031f;
constexpr float kHalfLength = 5.36f, kHalfWidth = 2.63f;
constexpr Vector3 kCentre{0, -0.65f, 0};
constexpr Vector3 kCueStart{-2.6f, -0.65f, kBallDepth};
constexpr Vector3 kApex{2.6f, -0.65f, kBallDepth};
constexpr float kStrongestPowerZeroImpulse = 1.55f;
constexpr float kClothDeceleration = 1.5f, kClothDrag = 0.6f, kSpinDecay = 2.5f;
constexpr float kRestSquaredSpeed = 0.005f, kRestAngularSpeed = 0.25f;
constexpr float kGiveUpSeconds = 60;

double cpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

/// The physics world with a stopwatch on its step.
class TimedPhysicsWorld : public PhysicsWorld {
  public:
    using PhysicsWorld::PhysicsWorld;
    double stepSeconds = 0;
    void fixedStep(Engine& engine, float dt) override {
        double start = cpuSeconds();
        PhysicsWorld::fixedStep(engine, dt);
        stepSeconds += cpuSeconds() - start;
    }
};

struct Ball {
    GameObject* object;
    Rigidbody* body;
    bool potted = false;
};

/// Drops potted balls off the table.
class PocketWatch : public Component {
  public:
    explicit PocketWatch(Ball* ball) : ball_(ball) {}
    void onTriggerEnter(Collider&) override {
        if (ball_->potted) return;
        ball_->potted = true;
        ball_->body->setConstraints(RigidbodyConstraints::None);
        ball_->body->setVelocity({0, 0, 5});
    }

  private:
    Ball* ball_;
};

void addBox(Scene& scene, Vector3 centre, Vector3 size) {
    GameObject& box = scene.createObject("bumper");
    box.transform().setPosition(centre);
    box.addComponent<BoxCollider>(BoxColliderDef{size, {}, false, {0.75f, 0.2f}});
}

void addTable(Scene& scene) {
    const float t = 0.5f, z = kBallDepth;
    addBox(scene, kCentre + Vector3{0, kHalfWidth + t / 2, z}, {2 * kHalfLength + 2 * t, t, 1});
    addBox(scene, kCentre + Vector3{0, -kHalfWidth - t / 2, z}, {2 * kHalfLength + 2 * t, t, 1});
    addBox(scene, kCentre + Vector3{kHalfLength + t / 2, 0, z}, {t, 2 * kHalfWidth + 2 * t, 1});
    addBox(scene, kCentre + Vector3{-kHalfLength - t / 2, 0, z}, {t, 2 * kHalfWidth + 2 * t, 1});
    for (float y : {kHalfWidth, -kHalfWidth})
        for (float x : {-kHalfLength, 0.0f, kHalfLength}) {
            GameObject& pocket = scene.createObject("Pot");
            pocket.transform().setPosition(kCentre + Vector3{x, y, z});
            pocket.addComponent<SphereCollider>(SphereColliderDef{0.3f, {}, true, {}});
        }
}

Ball addBall(Scene& scene, Vector3 position) {
    GameObject& object = scene.createObject("Ball");
    object.transform().setPosition(position);
    object.addComponent<SphereCollider>(SphereColliderDef{kBallRadius, {}, false, {0.95f, 0.2f}});
    RigidbodyDef def;
    def.mass = kBallMass;
    def.constraints = RigidbodyConstraints::FreezePositionZ;
    def.maxAngularVelocity = 150;
    def.collisionDetection = CollisionDetection::Continuous;
    return {&object, &object.addComponent<Rigidbody>(def)};
}

// The match's own cloth model, and the balls' rest rule, before every step.
void clothAndRest(std::vector<Ball>& balls, float dt) {
    for (Ball& ball : balls) {
        Rigidbody& body = *ball.body;
        if (ball.potted || body.isSleeping()) continue;
        Vector3 v = body.velocity();
        float speed = v.magnitude();
        if (v.sqrMagnitude() < kRestSquaredSpeed && body.angularVelocity().magnitude() < kRestAngularSpeed) {
            body.sleep();
            continue;
        }
        float slowdown = kClothDeceleration + kClothDrag * speed;
        body.setVelocity(speed > slowdown * dt ? v * (1 - slowdown * dt / speed) : Vector3::zero());
        body.setAngularVelocity(body.angularVelocity() * std::exp(-kSpinDecay * dt));
    }
}

bool allAtRest(const std::vector<Ball>& balls) {
    return std::all_of(balls.begin(), balls.end(),
                       [](const Ball& b) { return b.potted || b.body->isSleeping(); });
}

struct Run {
    double cpuToRest = 0;        // seconds of CPU, strike to rest, the whole engine
    double stepMicros = 0;       // mean physics step
    double simulatedToRest = 0;  // seconds of game time
    int potted = 0;
};

Run breakOnce(int substeps, float aimTurn) {
    PhysicsSettings settings;
    settings.substeps = substeps;
    Engine engine;
    auto& physics = engine.addSystem<TimedPhysicsWorld>(settings);
    Scene& scene = engine.scenes().activeScene();
    addTable(scene);
    std::vector<Ball> balls;
    balls.reserve(16);
    balls.push_back(addBall(scene, kCueStart));
    const float d = 2 * kBallRadius;
    for (int row = 0; row < 5; ++row)
        for (int column = 0; column <= row; ++column)
            balls.push_back(addBall(scene, kApex + Vector3{row * 0.9f * d, row * d / 2 - column * d, 0}));
    for (Ball& ball : balls) ball.object->addComponent<PocketWatch>(&ball);
    physics.addStepHook([&](float dt) { clothAndRest(balls, dt); });
    engine.runFrame();  // everything joins the world

    Vector3 aim = (kApex - kCueStart).normalized();
    aim = Vector3{aim.x * std::cos(aimTurn) - aim.y * std::sin(aimTurn),
                  aim.x * std::sin(aimTurn) + aim.y * std::cos(aimTurn), 0};
    balls[0].body->addForce(aim * kStrongestPowerZeroImpulse, ForceMode::Impulse);
    physics.stepSeconds = 0;
    std::uint64_t firstStep = physics.stepCount();
    double start = cpuSeconds();
    float startTime = engine.time().time();
    while (!allAtRest(balls) && engine.time().time() - startTime < kGiveUpSeconds) engine.runFrame();

    Run run;
    run.cpuToRest = cpuSeconds() - start;
    run.simulatedToRest = engine.time().time() - startTime;
    auto steps = static_cast<double>(physics.stepCount() - firstStep);
    run.stepMicros = steps > 0 ? physics.stepSeconds / steps * 1e6 : 0;
    run.potted =
        static_cast<int>(std::count_if(balls.begin(), balls.end(), [](const Ball& b) { return b.potted; }));
    return run;
}

template <typename Field>
double median(std::vector<Run> runs, Field field) {
    std::sort(runs.begin(), runs.end(), [&](const Run& a, const Run& b) { return a.*field < b.*field; });
    return runs[runs.size() / 2].*field;
}

}  // namespace

int main(int argc, char** argv) {
    pool::log::setLevel("warn");
    int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 31;
    const double budgetMicros = 1e6 / 120;  // one engine fixed step of game time
    std::printf("break of 16 balls, strongest power-0 shot (%.0f units/s), %d runs per row, medians\n",
                kStrongestPowerZeroImpulse / kBallMass, runs);
    std::printf("%-10s %14s %16s %18s %14s %8s\n", "substeps", "us per step", "share of budget",
                "CPU ms to rest", "game s to rest", "potted");
    for (int substeps : {1, 2, 4, 8}) {
        std::vector<Run> results;
        for (int i = 0; i < runs; ++i) {
            float turn = 0.004f * static_cast<float>(i - runs / 2);  // aims spread over about +-3.5 degrees
            results.push_back(breakOnce(substeps, turn));
        }
        double micros = median(results, &Run::stepMicros);
        std::printf("%-10d %14.1f %15.2f%% %18.2f %14.2f %8.0f%s\n", substeps, micros,
                    100 * micros / budgetMicros, 1e3 * median(results, &Run::cpuToRest),
                    median(results, &Run::simulatedToRest), median(results, &Run::potted),
                    substeps == PhysicsSettings{}.substeps ? "   <- the engine's setting" : "");
    }
    return 0;
}
