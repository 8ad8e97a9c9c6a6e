// The break on a full table: sixteen balls of the game's size, six pockets and four cushions, the
// cue ball struck with the game's strongest power-0 shot. For the engine's own substepping and for
// fixed substep counts it prints the time of one physics step and the CPU time until every ball
// rests (medians over many breaks with slightly different aims), beside the same break in a plain
// Bullet world run in the same process.
//
//   physics_bench [runs]     (default 31)

#include "BreakScene.h"
#include "NativeBreak.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/core/Scene.h"
#include "platform/engine/physics/BoxCollider.h"
#include "platform/engine/physics/PhysicsWorld.h"
#include "platform/engine/physics/Rigidbody.h"
#include "platform/engine/physics/SphereCollider.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <string_view>
#include <optional>
#include <vector>

using namespace pool::engine;
using namespace pool::bench;

namespace {

Vector3 v3(Point p) { return {p.x, p.y, p.z}; }

/// The physics world with a stopwatch on its step.
class TimedPhysicsWorld : public PhysicsWorld {
  public:
    using PhysicsWorld::PhysicsWorld;
    // Runs on over all steps; engineBreak sets it back to zero after the frame that sets up the
    // world.
    double stepSeconds = 0;
    void fixedStep(Engine& engine, float dt) override {
        double start = cpuSeconds();
        PhysicsWorld::fixedStep(engine, dt);
        stepSeconds += cpuSeconds() - start;
    }
};

// Plain pointers to what the scene created; the Ball owns neither. PocketWatch in turn points at
// the Ball, so a Ball must not move once it is being watched.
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
        // Only the first pocket counts, so a ball that touches a second one while falling is not
        // pushed again.
        if (ball_->potted) return;
        ball_->potted = true;
        // Frees the z axis that addBall froze, then sends the ball off at 5, as the plain Bullet
        // table does. Unlike there, the sideways speed is set to zero.
        ball_->body->setConstraints(RigidbodyConstraints::None);
        ball_->body->setVelocity({0, 0, 5});
    }

  private:
    Ball* ball_;
};

void addTable(Scene& scene) {
    // The lower bounce and the higher friction win, the rule that NativeBreak.cpp sets through
    // Bullet's callbacks. Both must agree for the rows to be comparable.
    const PhysicsMaterial material{kCushionBounce, kCushionFriction, MaterialCombine::Minimum, MaterialCombine::Maximum};
    for (int i = 0; i < 4; ++i) {
        Box box = cushion(i);
        GameObject& object = scene.createObject("bumper");
        object.transform().setPosition(v3(box.centre));
        // The full size goes in here, whereas the plain Bullet table halves it for its box shape.
        object.addComponent<BoxCollider>(BoxColliderDef{v3(box.size), {}, false, material});
    }
    for (int i = 0; i < 6; ++i) {
        GameObject& object = scene.createObject("Pot");
        object.transform().setPosition(v3(pocket(i)));
        // The pockets carry no code of their own: the PocketWatch on each ball reacts when the two
        // meet.
        object.addComponent<SphereCollider>(SphereColliderDef{kPocketRadius, {}, true, {}});
    }
}

Ball addBall(Scene& scene, Point at) {
    GameObject& object = scene.createObject("Ball");
    object.transform().setPosition(v3(at));
    object.addComponent<SphereCollider>(SphereColliderDef{kBallRadius, {}, false, {kBallBounce, kBallFriction}});
    RigidbodyDef def;
    def.mass = kBallMass;
    // Does the work of the zero z factor in the plain Bullet table: no bed is built, so this keeps
    // the balls in their plane.
    def.constraints = RigidbodyConstraints::FreezePositionZ;
    def.maxAngularVelocity = kMaxAngularVelocity;
    def.collisionDetection = CollisionDetection::Continuous;
    return {&object, &object.addComponent<Rigidbody>(def)};
}

// The cloth and the balls' rest rule, before every step.
void clothAndRest(std::vector<Ball>& balls, float dt) {
    for (Ball& ball : balls) {
        Rigidbody& body = *ball.body;
        // Potted and sleeping balls are skipped: the cloth must not brake a falling ball, and
        // writing velocities to a resting one is pointless.
        if (ball.potted || body.isSleeping()) continue;
        Vector3 v = body.velocity(), w = body.angularVelocity();
        float vf[3] = {v.x, v.y, v.z}, wf[3] = {w.x, w.y, w.z};
        // The shared clothStep holds the rest limits, so both worlds stop a ball by the same rule;
        // only the way of putting it to sleep differs.
        if (clothStep(vf, wf, dt)) {
            body.sleep();
            continue;
        }
        body.setVelocity({vf[0], vf[1], vf[2]});
        body.setAngularVelocity({wf[0], wf[1], wf[2]});
    }
}

bool allAtRest(const std::vector<Ball>& balls) {
    // Same test as in the plain Bullet table: potted balls fall on without end and are therefore
    // left out.
    return std::all_of(balls.begin(), balls.end(), [](const Ball& b) { return b.potted || b.body->isSleeping(); });
}

BreakRun engineBreak(const PhysicsSettings& settings, float aimTurn) {
    Engine engine;
    auto& physics = engine.addSystem<TimedPhysicsWorld>(settings);
    Scene& scene = engine.scenes().activeScene();
    addTable(scene);
    std::vector<Ball> balls;
    // PocketWatch keeps the address of its Ball, so the vector must not reallocate. The watchers
    // are added in a second loop, when all sixteen balls are in place.
    balls.reserve(16);
    for (int k = 0; k < 16; ++k) balls.push_back(addBall(scene, ballStart(k)));
    for (Ball& ball : balls) ball.object->addComponent<PocketWatch>(&ball);
    // The hook holds `balls` by reference, so the vector has to live as long as frames are run.
    physics.addStepHook([&](float dt) { clothAndRest(balls, dt); });
    engine.runFrame();  // everything joins the world

    balls[0].body->addForce(v3(aimDirection(aimTurn)) * kStrongestPowerZeroImpulse, ForceMode::Impulse);
    // The frame above may already have stepped the world, so the stopwatch is cleared and the
    // counters are noted here. The figures below are differences from this point: 601 steps now
    // and 1 then make 600.
    physics.stepSeconds = 0;
    const std::uint64_t firstStep = physics.stepCount(), firstSubstep = physics.substepCount();
    const double start = cpuSeconds();
    const float startTime = engine.time().time();
    while (!allAtRest(balls) && engine.time().time() - startTime < kGiveUpSeconds) engine.runFrame();

    BreakRun run;
    // Covers whole engine frames, not just physics, so it can exceed steps times stepMicros by
    // more than in the plain Bullet run.
    run.cpuToRest = cpuSeconds() - start;
    run.simulatedToRest = engine.time().time() - startTime;
    const auto steps = static_cast<double>(physics.stepCount() - firstStep);
    run.stepMicros = steps > 0 ? physics.stepSeconds / steps * 1e6 : 0;
    // 1200 substeps over 600 steps give 2.0. With no step taken both averages are 0 instead of a
    // division by zero.
    run.substepsPerStep = steps > 0 ? static_cast<double>(physics.substepCount() - firstSubstep) / steps : 0;
    run.potted =
        static_cast<int>(std::count_if(balls.begin(), balls.end(), [](const Ball& b) { return b.potted; }));
    return run;
}

// Takes the runs by value because it sorts them. Each field is sorted on its own, so the figures
// of one printed row can come from different breaks. Of 31 runs it returns index 15, with 15 on
// either side; of an even number, the upper of the middle two. `runs` must not be empty.
template <typename Field>
double median(std::vector<BreakRun> runs, Field field) {
    std::sort(runs.begin(), runs.end(), [&](const BreakRun& a, const BreakRun& b) { return a.*field < b.*field; });
    return runs[runs.size() / 2].*field;
}

// One line of the printed table: `run` plays a break for a given aim, and `results` gains one
// entry per round.
struct Row {
    const char* name;
    std::function<BreakRun(float)> run;
    std::vector<BreakRun> results;
};

}  // namespace

int main(int argc, char** argv) {
    pool::log::setLevel("warn");
    // atoi turns text that is no number into 0, and the lower limit of 1 keeps median from getting
    // an empty list.
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 31;
    // One step of 1/120 s is about 8333 microseconds.
    const double budgetMicros = 1e6 * kStepSeconds;  // one engine fixed step of game time
    // Returns a break function for a given substep count. The inner lambda copies `substeps`, as
    // it is called long after this one has returned.
    auto fixed = [](int substeps) {
        return [substeps](float turn) {
            PhysicsSettings settings;
            settings.substeps = substeps;
            return engineBreak(settings, turn);
        };
    };
    std::vector<Row> rows;
    // Must stay first: rows.front() is the baseline of the "x Bullet" column.
    rows.push_back({"plain Bullet", nativeBreak, {}});
    rows.push_back({"engine", [](float turn) { return engineBreak(PhysicsSettings{}, turn); }, {}});
    rows.push_back({"engine, 1 fixed", fixed(1), {}});
    rows.push_back({"engine, 2 fixed", fixed(2), {}});
    rows.push_back({"engine, 4 fixed", fixed(4), {}});
    rows.push_back({"engine, 8 fixed", fixed(8), {}});
    // Interleaved, so that a busy moment of the machine falls on every row alike.
    for (int i = 0; i < runs; ++i) {
        // With 31 runs i - 15 goes from -15 to 15, so the aim turns from -0.06 to 0.06 radians
        // with the middle run dead straight. More runs widen the spread and do not make it denser.
        // Every row gets the same aims.
        const float turn = 0.004f * static_cast<float>(i - runs / 2);  // aims spread over about +-3.5 degrees
        for (Row& row : rows) row.results.push_back(row.run(turn));
    }

    std::printf("break of 16 balls, strongest power-0 shot (%.0f units/s), %d runs per row, medians\n",
                kStrongestPowerZeroImpulse / kBallMass, runs);
    std::printf("%-17s %12s %10s %10s %15s %15s %8s\n", "world", "us per step", "x Bullet", "of budget",
                "CPU ms to rest", "game s to rest", "potted");
    const double native = median(rows.front().results, &BreakRun::stepMicros);
    for (const Row& row : rows) {
        const double micros = median(row.results, &BreakRun::stepMicros);
        // For example, 25 microseconds against 10 for plain Bullet print as 2.50x and 0.300% of
        // the budget. The first row is compared with itself and shows 1.00x.
        std::printf("%-17s %12.2f %9.2fx %9.3f%% %15.2f %15.2f %8.0f", row.name, micros, micros / native,
                    100 * micros / budgetMicros, 1e3 * median(row.results, &BreakRun::cpuToRest),
                    median(row.results, &BreakRun::simulatedToRest), median(row.results, &BreakRun::potted));
        // The substep figure is printed where it differs from 1, and in any case for the row with
        // the engine's default settings. The string_view makes this a comparison of text, not of
        // pointers.
        if (row.results.front().substepsPerStep != 1 || row.name == std::string_view("engine"))
            std::printf("   %.2f substeps per step", median(row.results, &BreakRun::substepsPerStep));
        std::printf("\n");
    }
    return 0;
}
