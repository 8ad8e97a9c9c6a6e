/*
 * Plays one break in a bare Bullet world and measures its CPU cost. nativeBreak builds the table,
 * strikes the cue ball and steps until every ball sleeps or is potted, or the time limit is
 * reached. Each step first slows the balls as the cloth would, then lets Bullet move them, then
 * caps their spin and looks for balls in pockets, using the overlaps Bullet has recorded. Bullet
 * keeps plain pointers to bodies and shapes, so the table owns them all and takes them out of the
 * world before they are freed.
 */
#include "NativeBreak.h"

#include "BreakScene.h"

#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <ctime>
#include <memory>
#include <vector>

namespace pool::bench {

namespace {

btVector3 bt(Point p) { return {p.x, p.y, p.z}; }

// The engine combines bounce by the lower and friction by the higher of a pair; the same here.
btScalar lowerBounce(const btCollisionObject* a, const btCollisionObject* b) {
    // Bullet would multiply the two values by default: a ball (0.95) on a cushion (0.8) would
    // bounce with 0.76, where this gives 0.8.
    return std::min(a->getRestitution(), b->getRestitution());
}
btScalar higherFriction(const btCollisionObject* a, const btCollisionObject* b) {
    return std::max(a->getFriction(), b->getFriction());
}

// A potted ball stays in the world and in the list; the flag only takes it out of the cloth, the
// pocket search and the rest test.
struct Ball {
    std::unique_ptr<btRigidBody> body;
    bool potted = false;
};

class NativeTable {
  public:
    NativeTable()
        : dispatcher_(&configuration_),
          world_(&dispatcher_, &broadphase_, &solver_, &configuration_),
          ball_(kBallRadius) {
        // Bullet fills a ghost object's own pair list through this callback, so it is set before
        // any pocket is added. Without it the pockets would see no balls.
        broadphase_.getOverlappingPairCache()->setInternalGhostPairCallback(&ghostCallback_);
        // These two are global variables of Bullet, not settings of this world, so they apply to
        // every Bullet world in the process.
        gCalculateCombinedRestitutionCallback = &lowerBounce;
        gCalculateCombinedFrictionCallback = &higherFriction;
        // Gravity points along +z, away from the table. It does nothing to a ball in play, whose
        // linear factor is 0 in z, and pulls on it once it is potted.
        world_.setGravity({0, 0, 9.81f});
        for (int i = 0; i < 4; ++i) addCushion(cushion(i));
        for (int i = 0; i < 6; ++i) addPocket(pocket(i));
        for (int k = 0; k < 16; ++k) addBall(ballStart(k));
    }
    // The members declared after world_ are destroyed before it, so without these removals the
    // world's own destructor would walk over freed objects.
    ~NativeTable() {
        for (auto& b : balls_) world_.removeRigidBody(b.body.get());
        for (auto& o : statics_) world_.removeCollisionObject(o.get());
        for (auto& g : pockets_) world_.removeCollisionObject(g.get());
    }

    void strike(Point direction) {
        // Ball 0 is the cue ball because the constructor adds the balls in ballStart's order. The
        // impulse of 1.55 on a mass of 0.031 starts it at 50 units/s.
        btRigidBody& cue = *balls_[0].body;
        cue.activate(true);
        cue.applyCentralImpulse(bt(direction) * kStrongestPowerZeroImpulse);
    }

    /// One fixed step: the cloth, one Bullet step, the pockets.
    void step() {
        for (Ball& ball : balls_) cloth(ball);
        // Time step and fixed step are equal, so Bullet advances exactly one step per call and
        // neither interpolates nor catches up.
        world_.stepSimulation(kStepSeconds, 1, kStepSeconds);
        for (Ball& ball : balls_) capSpin(ball);
        dropPottedBalls();
    }

    bool allAtRest() const {
        // A potted ball keeps falling and would never sleep, so it has to count as at rest or the
        // run would end only at the time limit.
        return std::all_of(balls_.begin(), balls_.end(),
                           [](const Ball& b) { return b.potted || !b.body->isActive(); });
    }
    int potted() const {
        return static_cast<int>(std::count_if(balls_.begin(), balls_.end(), [](const Ball& b) { return b.potted; }));
    }

  private:
    void addCushion(const Box& box) {
        // btBoxShape takes half extents while Box holds the full size.
        auto shape = std::make_unique<btBoxShape>(bt(box.size) * 0.5f);
        auto object = std::make_unique<btCollisionObject>();
        object->setCollisionShape(shape.get());
        object->setWorldTransform(btTransform(btQuaternion::getIdentity(), bt(box.centre)));
        object->setRestitution(kCushionBounce);
        object->setFriction(kCushionFriction);
        world_.addCollisionObject(object.get());
        // The collision object keeps just a pointer to its shape; shapes_ keeps the shape alive.
        shapes_.push_back(std::move(shape));
        statics_.push_back(std::move(object));
    }

    void addPocket(Point at) {
        auto shape = std::make_unique<btSphereShape>(kPocketRadius);
        auto ghost = std::make_unique<btPairCachingGhostObject>();
        ghost->setCollisionShape(shape.get());
        // Without contact response balls pass through the pocket instead of bouncing off it; the
        // overlap is still recorded.
        ghost->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE);
        ghost->setWorldTransform(btTransform(btQuaternion::getIdentity(), bt(at)));
        world_.addCollisionObject(ghost.get(), btBroadphaseProxy::SensorTrigger, btBroadphaseProxy::AllFilter);
        shapes_.push_back(std::move(shape));
        pockets_.push_back(std::move(ghost));
    }

    void addBall(Point at) {
        btVector3 inertia;
        ball_.calculateLocalInertia(kBallMass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(kBallMass, nullptr, &ball_, inertia);
        info.m_startWorldTransform = btTransform(btQuaternion::getIdentity(), bt(at));
        info.m_restitution = kBallBounce;
        info.m_friction = kBallFriction;
        auto body = std::make_unique<btRigidBody>(info);
        // There is no table bed: this factor alone holds the balls in their plane.
        body->setLinearFactor({1, 1, 0});
        // At 50 units/s a ball covers about 0.42 in one step, more than its diameter of 0.36, so
        // without sweeping it could jump past another ball.
        body->setCcdMotionThreshold(kBallRadius * 0.5f);
        body->setCcdSweptSphereRadius(kBallRadius * 0.9f);
        // Both lie below the limits of clothStep (speed about 0.07, spin 0.25), so a slowing ball
        // is normally put to sleep by the cloth rule and not by Bullet's.
        body->setSleepingThresholds(0.02f, 0.05f);
        world_.addRigidBody(body.get());
        balls_.push_back({std::move(body)});
    }

    void cloth(Ball& ball) {
        btRigidBody& body = *ball.body;
        if (ball.potted || !body.isActive()) return;
        btVector3 v = body.getLinearVelocity(), w = body.getAngularVelocity();
        float vf[3] = {v.x(), v.y(), v.z()}, wf[3] = {w.x(), w.y(), w.z()};
        if (clothStep(vf, wf, kStepSeconds)) {
            // The velocities are cleared before the ball sleeps, so that it does not creep on with
            // the remainder if a contact wakes it.
            body.setLinearVelocity({0, 0, 0});
            body.setAngularVelocity({0, 0, 0});
            body.setActivationState(ISLAND_SLEEPING);
            return;
        }
        body.setLinearVelocity({vf[0], vf[1], vf[2]});
        body.setAngularVelocity({wf[0], wf[1], wf[2]});
    }

    static void capSpin(Ball& ball) {
        btRigidBody& body = *ball.body;
        btVector3 w = body.getAngularVelocity();
        // Scales the vector and keeps its axis: a spin of 300 is halved to 150.
        if (w.length2() > kMaxAngularVelocity * kMaxAngularVelocity)
            body.setAngularVelocity(w * (kMaxAngularVelocity / w.length()));
    }

    // A ball whose sphere meets a pocket's drops: free in depth, falling away from the table.
    void dropPottedBalls() {
        for (auto& ghost : pockets_) {
            const btVector3 centre = ghost->getWorldTransform().getOrigin();
            btBroadphasePairArray& pairs = ghost->getOverlappingPairCache()->getOverlappingPairArray();
            for (int i = 0; i < pairs.size(); ++i) {
                auto* a = static_cast<btCollisionObject*>(pairs[i].m_pProxy0->m_clientObject);
                auto* b = static_cast<btCollisionObject*>(pairs[i].m_pProxy1->m_clientObject);
                // The ghost may be on either side of a pair. The other side can also be something
                // other than a ball, which then matches nothing in the loop.
                btCollisionObject* other = a == ghost.get() ? b : a;
                for (Ball& ball : balls_) {
                    if (ball.potted || ball.body.get() != other) continue;
                    // A recorded pair only means that the bounding boxes overlap. A ball 0.4 off
                    // in both x and y overlaps so, yet its centre is 0.57 away, beyond the 0.48 at
                    // which the spheres meet.
                    if (ball.body->getWorldTransform().getOrigin().distance(centre) > kPocketRadius + kBallRadius)
                        continue;
                    ball.potted = true;
                    ball.body->setLinearFactor({1, 1, 1});
                    btVector3 v = ball.body->getLinearVelocity();
                    ball.body->setLinearVelocity({v.x(), v.y(), 5});
                }
            }
        }
    }

    // The order matters: world_ is built from the members above it, and the shapes must outlive
    // the objects declared below them.
    btDefaultCollisionConfiguration configuration_;
    btCollisionDispatcher dispatcher_;
    btDbvtBroadphase broadphase_;
    btSequentialImpulseConstraintSolver solver_;
    btGhostPairCallback ghostCallback_;
    btDiscreteDynamicsWorld world_;
    btSphereShape ball_;
    std::vector<std::unique_ptr<btCollisionShape>> shapes_;
    std::vector<std::unique_ptr<btCollisionObject>> statics_;
    std::vector<std::unique_ptr<btPairCachingGhostObject>> pockets_;
    std::vector<Ball> balls_;
};

}  // namespace

BreakRun nativeBreak(float aimTurn) {
    NativeTable table;
    table.strike(aimDirection(aimTurn));
    BreakRun run;
    int steps = 0;
    double stepSeconds = 0;
    // Building the table is not timed. cpuToRest covers the whole loop with its rest tests, while
    // stepSeconds adds up the calls of step() alone. The limit of 60 seconds of game time is 7200
    // steps.
    const double start = cpuSeconds();
    while (!table.allAtRest() && steps * kStepSeconds < kGiveUpSeconds) {
        const double before = cpuSeconds();
        table.step();
        stepSeconds += cpuSeconds() - before;
        ++steps;
    }
    run.cpuToRest = cpuSeconds() - start;
    run.simulatedToRest = steps * kStepSeconds;
    run.stepMicros = steps > 0 ? stepSeconds / steps * 1e6 : 0;
    run.potted = table.potted();
    return run;
}

}  // namespace pool::bench
