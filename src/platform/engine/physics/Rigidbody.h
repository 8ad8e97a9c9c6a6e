#pragma once
// A moving body: mass, velocities, forces and impulses, freeze constraints, sleep. Its shape is the
// first solid collider on the same object. The physics step writes its position and rotation to
// the object's transform; setting the transform from game code teleports the body.

#include "platform/engine/core/Component.h"
#include "platform/engine/core/Quaternion.h"
#include "platform/engine/core/Vector3.h"

#include <optional>

namespace pool::engine {

namespace detail {
class BulletWorld;
struct ObjectEntry;
}  // namespace detail

/// How addForce and addTorque read their vector.
enum class ForceMode {
    Force,          // mass x length / s^2, spread over the next step
    Acceleration,   // length / s^2, spread over the next step, whatever the mass
    Impulse,        // mass x length / s, at once
    VelocityChange  // length / s, at once, whatever the mass
};

/// Discrete bodies are tested where each step leaves them; continuous ones are also swept between
/// steps when they move fast, so that they cannot pass through thin things.
enum class CollisionDetection { Discrete, Continuous };

/// Movement constraints, one bit per world axis; combine them with |.
enum class RigidbodyConstraints : unsigned {
    None = 0,
    FreezePositionX = 1u << 1,
    FreezePositionY = 1u << 2,
    FreezePositionZ = 1u << 3,
    FreezeRotationX = 1u << 4,
    FreezeRotationY = 1u << 5,
    FreezeRotationZ = 1u << 6,
    FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ,
    FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ,
    FreezeAll = FreezePosition | FreezeRotation,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
constexpr RigidbodyConstraints operator&(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<unsigned>(a) & static_cast<unsigned>(b));
}
constexpr RigidbodyConstraints operator~(RigidbodyConstraints a) {
    return static_cast<RigidbodyConstraints>(~static_cast<unsigned>(a) &
                                             static_cast<unsigned>(RigidbodyConstraints::FreezeAll));
}
/// True when every bit of `part` is set in `all`.
constexpr bool hasConstraint(RigidbodyConstraints all, RigidbodyConstraints part) {
    return (all & part) == part;
}

/// Settings of a rigid body, for scene builders.
struct RigidbodyDef {
    float mass = 1.0f;
    float drag = 0.0f;                // linear damping rate, 1/s
    float angularDrag = 0.05f;        // angular damping rate, 1/s
    float maxAngularVelocity = 7.0f;  // rad/s; balls raise it
    RigidbodyConstraints constraints = RigidbodyConstraints::None;
    bool isKinematic = false;  // moved only by its transform or movePosition, pushes others
    bool useGravity = true;
    CollisionDetection collisionDetection = CollisionDetection::Discrete;
};

class Rigidbody : public Component {
  public:
    explicit Rigidbody(const RigidbodyDef& def = {});
    Rigidbody(const Rigidbody& other);  // settings and velocities; the copy joins the world when it wakes
    ~Rigidbody() override;

    // Settings.
    float mass() const { return def_.mass; }
    /// Mass must be positive; other values are refused with a log line.
    void setMass(float mass);
    float drag() const { return def_.drag; }
    void setDrag(float drag);
    float angularDrag() const { return def_.angularDrag; }
    void setAngularDrag(float angularDrag);
    float maxAngularVelocity() const { return def_.maxAngularVelocity; }
    void setMaxAngularVelocity(float radiansPerSecond);
    RigidbodyConstraints constraints() const { return def_.constraints; }
    /// Frozen position axes keep their present value exactly; frozen rotation axes do not turn.
    void setConstraints(RigidbodyConstraints constraints);
    bool isKinematic() const { return def_.isKinematic; }
    void setKinematic(bool kinematic);
    bool useGravity() const { return def_.useGravity; }
    void setUseGravity(bool useGravity);
    CollisionDetection collisionDetection() const { return def_.collisionDetection; }
    void setCollisionDetection(CollisionDetection mode);

    // State.
    Vector3 velocity() const;
    /// Frozen position axes of the value are ignored; a kinematic body ignores it (its moves set it).
    void setVelocity(Vector3 velocity);
    Vector3 angularVelocity() const;
    /// Frozen rotation axes are ignored; the length is capped at maxAngularVelocity.
    void setAngularVelocity(Vector3 radiansPerSecond);
    /// The body's position and rotation (the transform's, which the step keeps in line).
    Vector3 position() const;
    Quaternion rotation() const;
    /// Teleports the body now (same as setting the transform).
    void setPosition(Vector3 position);
    void setRotation(Quaternion rotation);
    /// Moves the body to `position` in the next step: a kinematic body sweeps there and pushes what it
    /// meets, a dynamic one is put there.
    void movePosition(Vector3 position);
    void moveRotation(Quaternion rotation);

    // Forces. A kinematic body ignores them all.
    void addForce(Vector3 force, ForceMode mode = ForceMode::Force);
    /// A force or impulse at a world point: it also turns the body about its centre.
    void addForceAtPosition(Vector3 force, Vector3 worldPoint, ForceMode mode = ForceMode::Force);
    void addTorque(Vector3 torque, ForceMode mode = ForceMode::Force);

    // Sleep.
    /// Stops the body: its velocities become exactly zero until something wakes it.
    void sleep();
    void wakeUp();
    bool isSleeping() const;

    void onEnable() override;
    void onDisable() override;

  private:
    friend class detail::BulletWorld;
    void leaveWorld();
    void applyImpulse(Vector3 impulse, std::optional<Vector3> worldPoint);
    void applyAngularImpulse(Vector3 angularImpulse);
    Vector3 withoutFrozenAxes(Vector3 linear) const;
    Vector3 withoutFrozenRotation(Vector3 angular) const;
    Vector3 cappedAngular(Vector3 angular) const;
    void markChanged();

    RigidbodyDef def_;
    // Kept while the body is outside the world, and as its state when it rejoins.
    Vector3 velocity_;
    Vector3 angularVelocity_;
    Vector3 pendingAngularImpulse_;
    bool sleeping_ = false;
    // Gathered between steps, spread over the next one.
    Vector3 force_;
    Vector3 torque_;
    std::optional<Vector3> movePosition_;
    std::optional<Quaternion> moveRotation_;

    detail::BulletWorld* bullet_ = nullptr;  // set while the component is in a world
    detail::ObjectEntry* entry_ = nullptr;
};

}  // namespace pool::engine
