/*
 * Builds a table scene, breaks a small rack and records what the physics did in a report shared
 * with the caller. Building the scene clears the report, lays out cushions, pockets and balls,
 * then adds the table component, which strikes the cue ball when it starts. From then on a hook
 * slows the moving balls before each physics step, while every ball counts its own contacts and
 * puts its body to sleep once it is slow. The table component polls the balls each frame and notes
 * the first frame at which all are asleep or potted.
 */
#include "PhysicsDemoScene.h"

#include "platform/engine/core/Log.h"
#include "platform/engine/core/Scene.h"
#include "platform/engine/physics/BoxCollider.h"
#include "platform/engine/physics/PhysicsWorld.h"
#include "platform/engine/physics/Rigidbody.h"
#include "platform/engine/physics/SphereCollider.h"

#include <fmt/format.h>

#include <cmath>
#include <string_view>
#include <vector>

namespace pool::game {

using namespace pool::engine;

namespace {

// Table geometry: the cloth between the cushions' inner faces, in world units.
constexpr Vector3 kTableCentre{0, -0.65f, 0};
constexpr float kHalfLength = 5.36f;
constexpr float kHalfWidth = 2.63f;
constexpr float kCushionThickness = 0.5f;
constexpr float kCushionDepth = 1.0f;
constexpr float kPocketRadius = 0.3f;
// Balls.
constexpr float kBallDepth = -0.24f;
constexpr float kBallRadius = 0.18f;
constexpr float kBallMass = 0.031f;
constexpr float kMaxAngularVelocity = 150;
constexpr PhysicsMaterial kBallMaterial{0.95f, 0.2f};
constexpr PhysicsMaterial kCushionMaterial{0.75f, 0.2f};
constexpr Vector3 kCueBallStart{-2.6f, -0.65f, kBallDepth};
constexpr Vector3 kRackApex{2.6f, -0.65f, kBallDepth};
constexpr int kRackRows = 3;  // six object balls
// The strike: a strong break, hit a little off centre for some spin.
constexpr float kStrikeImpulse = 1.2f;
// Relative to the ball's centre and well inside its 0.18 radius. The aim runs along x, so the y
// and z parts both give the impulse a lever arm and set the ball spinning.
constexpr Vector3 kStrikeOffset{0, 0.02f, -0.05f};
// Cloth, as the match will model it: rolling resistance, a speed-proportional drag, spin decay.
constexpr float kClothDeceleration = 1.5f;
constexpr float kClothDrag = 0.6f;
constexpr float kSpinDecay = 2.5f;
// Rest detection, as the balls' own behaviour does it.
constexpr float kRestSquaredSpeed = 0.005f;
constexpr float kRestAngularSpeed = 0.25f;

/// The ball's side of the demo: counts its contacts, drops into pockets, and rests when slow.
class DemoBall : public Component {
  public:
    explicit DemoBall(std::shared_ptr<PhysicsDemoReport> report) : report_(std::move(report)) {}

    // A potted ball counts as resting at once, even while it is still dropping, so it does not
    // hold up the end of the run.
    bool atRest() const { return potted_ || body_->isSleeping(); }
    Rigidbody& body() const { return *body_; }

    // addBall adds the Rigidbody before this component, so it is there to be found.
    void awake() override { body_ = getComponent<Rigidbody>(); }

    void onCollisionEnter(const Collision& collision) override {
        // "Ball" matches both "WhiteBall" and the numbered object balls.
        std::string_view other = collision.other->tag();
        if (other == "bumper") ++report_->cushionContacts;
        // Both balls hear of the same touch; the one with the smaller id counts it.
        if (other.find("Ball") != std::string_view::npos && gameObject().id() < collision.other->id())
            ++report_->ballContacts;
    }

    void onTriggerEnter(Collider& other) override {
        // The potted_ check keeps a ball that touches a second pocket from being counted twice.
        if (potted_ || other.gameObject().tag().find("Pot") == std::string::npos) return;
        potted_ = true;
        ++report_->potted;
        Vector3 v = body_->velocity();
        // The z freeze has to go first, or the ball could not take the speed of 5 along z that
        // carries it out of the table's plane.
        body_->setConstraints(RigidbodyConstraints::None);
        body_->setVelocity({v.x, v.y, 5});
        invoke(&DemoBall::leaveTable, 1.0f);
    }

    void update() override {
        if (potted_ || body_->isSleeping()) return;
        // Both limits must hold: a ball spinning on the spot stays awake until its spin has
        // decayed too.
        if (body_->velocity().sqrMagnitude() < kRestSquaredSpeed &&
            body_->angularVelocity().magnitude() < kRestAngularSpeed)
            body_->sleep();
    }

  private:
    // Deactivated, not destroyed, because DemoTable keeps plain pointers to every ball.
    void leaveTable() { gameObject().setActive(false); }

    std::shared_ptr<PhysicsDemoReport> report_;
    Rigidbody* body_ = nullptr;
    bool potted_ = false;
};

/// The table: strikes the cue ball, applies cloth friction before every step, and notes when all
/// balls rest.
class DemoTable : public Component {
  public:
    DemoTable(std::shared_ptr<PhysicsDemoReport> report, std::vector<DemoBall*> balls)
        : report_(std::move(report)), balls_(std::move(balls)) {}

    void start() override {
        physics_ = engine().system<PhysicsWorld>();
        // The hook captures this, so onDestroy must remove it before the component is gone.
        hook_ = physics_->addStepHook([this](float dt) { applyCloth(dt); });
        // The cue ball is first in the list; buildScene relies on the same order to number the
        // others.
        Rigidbody& cue = balls_.front()->body();
        Vector3 aim = (kRackApex - kCueBallStart).normalized();
        // An impulse of 1.2 on a mass of 0.031 starts the ball at about 38.7 units a second.
        cue.addForceAtPosition(aim * kStrikeImpulse, cue.position() + kStrikeOffset, ForceMode::Impulse);
        report_->started = true;
        report_->balls = static_cast<int>(balls_.size());
    }

    void update() override {
        // Latched: the first frame of rest is kept and logged once.
        if (report_->restedAtFrame >= 0) return;
        for (DemoBall* ball : balls_)
            if (!ball->atRest()) return;
        report_->restedAtFrame = time().frameCount();
        log::info("physics demo: every ball rests after {:.2f} s", time().time());
    }

    void onDestroy() override {
        // physics_ is still null if start never ran, and then there is no hook to remove.
        if (physics_) physics_->removeStepHook(hook_);
    }

  private:
    void applyCloth(float dt) {
        for (DemoBall* ball : balls_) {
            Rigidbody& body = ball->body();
            if (ball->atRest() || body.constraints() == RigidbodyConstraints::None) continue;
            Vector3 v = body.velocity();
            float speed = v.magnitude();
            float slowdown = kClothDeceleration + kClothDrag * speed;
            // At speed 10 and a step of 0.02, slowdown is 1.5 + 0.6 * 10 = 7.5, so the speed drops
            // by 0.15 to 9.85. When the step would take more than is left, the ball stops dead
            // instead of reversing, which also avoids dividing by a zero speed.
            body.setVelocity(speed > slowdown * dt ? v * (1 - slowdown * dt / speed) : Vector3::zero());
            // The exponential gives the same decay over a given time however it is cut into steps.
            body.setAngularVelocity(body.angularVelocity() * std::exp(-kSpinDecay * dt));
        }
    }

    std::shared_ptr<PhysicsDemoReport> report_;
    std::vector<DemoBall*> balls_;
    PhysicsWorld* physics_ = nullptr;
    StepHookId hook_ = 0;
};

void addCushion(Scene& scene, Vector3 centre, Vector3 size) {
    GameObject& cushion = scene.createObject("Cushion");
    cushion.setTag("bumper");
    cushion.transform().setPosition(centre);
    cushion.addComponent<BoxCollider>(BoxColliderDef{size, {}, false, kCushionMaterial});
}

void addTable(Scene& scene) {
    // Half a thickness outwards puts the inner face exactly on the cloth's edge: 2.63 + 0.25 =
    // 2.88 for the centre, 2.63 for the face. The lengths include both thicknesses, so the
    // cushions close the corners.
    const float offset = kCushionThickness / 2;
    const float z = kBallDepth;
    const float length = 2 * (kHalfLength + kCushionThickness);
    const float width = 2 * (kHalfWidth + kCushionThickness);
    addCushion(scene, kTableCentre + Vector3{0, kHalfWidth + offset, z},
               {length, kCushionThickness, kCushionDepth});
    addCushion(scene, kTableCentre + Vector3{0, -kHalfWidth - offset, z},
               {length, kCushionThickness, kCushionDepth});
    addCushion(scene, kTableCentre + Vector3{kHalfLength + offset, 0, z},
               {kCushionThickness, width, kCushionDepth});
    addCushion(scene, kTableCentre + Vector3{-kHalfLength - offset, 0, z},
               {kCushionThickness, width, kCushionDepth});
    int number = 1;
    // Pockets are trigger spheres on the unbroken cushion line, numbered Pot1 to Pot3 along +y and
    // Pot4 to Pot6 along -y. A ball resting in a corner has its centre about 0.25 from the
    // pocket's, within the 0.3 + 0.18 at which they touch.
    for (float y : {kHalfWidth, -kHalfWidth}) {
        for (float x : {-kHalfLength, 0.0f, kHalfLength}) {
            GameObject& pocket = scene.createObject("Pocket");
            pocket.setTag("Pot" + std::to_string(number++));
            pocket.transform().setPosition(kTableCentre + Vector3{x, y, z});
            pocket.addComponent<SphereCollider>(SphereColliderDef{kPocketRadius, {}, true, {}});
        }
    }
}

DemoBall& addBall(Scene& scene, const std::string& tag, Vector3 position,
                  const std::shared_ptr<PhysicsDemoReport>& report) {
    GameObject& ball = scene.createObject(tag);
    ball.setTag(tag);
    ball.setLayer(8);
    ball.transform().setPosition(position);
    ball.addComponent<SphereCollider>(SphereColliderDef{kBallRadius, {}, false, kBallMaterial});
    RigidbodyDef body;
    body.mass = kBallMass;
    // Nothing lies under the balls, so this freeze alone holds them in the table's plane.
    body.constraints = RigidbodyConstraints::FreezePositionZ;
    body.maxAngularVelocity = kMaxAngularVelocity;
    // After the break a ball can cover more than its own diameter in one step (0.77 at 0.02 s), so
    // discrete checks could miss a contact.
    body.collisionDetection = CollisionDetection::Continuous;
    ball.addComponent<Rigidbody>(body);
    return ball.addComponent<DemoBall>(report);
}

void buildScene(Scene& scene, const std::shared_ptr<PhysicsDemoReport>& report) {
    *report = PhysicsDemoReport{};
    addTable(scene);
    std::vector<DemoBall*> balls{&addBall(scene, "WhiteBall", kCueBallStart, report)};
    const float d = 2 * kBallRadius;
    for (int row = 0; row < kRackRows; ++row) {
        for (int column = 0; column <= row; ++column) {
            // Balls in a row touch, 0.36 apart. Rows are 0.324 apart and shifted by 0.18, so
            // neighbours in adjacent rows sit about 0.371 apart, a gap of 0.01. Row 2 gets y
            // offsets 0.36, 0 and -0.36.
            Vector3 slot = kRackApex + Vector3{row * 0.9f * d, row * d / 2 - column * d, 0};
            balls.push_back(&addBall(scene, "Ball" + std::to_string(balls.size()), slot, report));
        }
    }
    scene.createObject("Table").addComponent<DemoTable>(report, std::move(balls));
}

}  // namespace

std::string PhysicsDemoReport::summary() const {
    if (!started) return "physics demo: not run";
    return fmt::format("physics demo: {} balls, {} ball contacts, {} cushion contacts, {} potted, {}", balls,
                       ballContacts, cushionContacts, potted,
                       restedAtFrame >= 0 ? fmt::format("all at rest at frame {}", restedAtFrame)
                                          : std::string("still moving"));
}

std::shared_ptr<PhysicsDemoReport> registerPhysicsDemoScene(Engine& engine) {
    // DemoTable uses the physics world without a null check, so it must exist before the scene is
    // loaded.
    if (!engine.system<PhysicsWorld>()) engine.addSystem<PhysicsWorld>();
    auto report = std::make_shared<PhysicsDemoReport>();
    // The same report object is refilled on every load, so the caller's pointer shows the latest
    // run.
    engine.scenes().registerScene(kPhysicsDemoScene, [report](Scene& scene) { buildScene(scene, report); });
    return report;
}

}  // namespace pool::game
