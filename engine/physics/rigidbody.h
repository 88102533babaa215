// Rigidbody: puts its object under physics as a dynamic or kinematic body.
#pragma once

#include "engine/component.h"
#include "engine/math.h"

namespace engine {

namespace physics_detail {
struct ObjectRecord;
}

enum class RigidbodyInterpolation {
    None,        // the transform shows the pose of the last step
    Interpolate  // the transform shows a pose between the last two steps, smooth at any frame rate
};

enum class ForceMode {
    Force,          // newtons, over the next step (mass matters)
    Acceleration,   // metres per second squared, over the next step (mass ignored)
    Impulse,        // newton-seconds, at once (mass matters)
    VelocityChange  // metres per second, at once (mass ignored)
};

// The object's colliders (on the same object) form the body's shape; without colliders it still
// falls and moves but touches nothing. The body's centre of mass is its object's origin.
// A dynamic body moves under gravity, forces and contacts and writes its pose to the transform.
// A kinematic body ignores forces and gravity, follows its transform (teleport) or MovePosition
// (moving, so it pushes dynamic bodies out of its way) and is never pushed back.
// Setting the transform of a dynamic body teleports it, keeping its velocity.
// Every value passed in must be finite: a NaN or infinite value is refused with one error line and
// never reaches the simulation; the body keeps its previous value.
class Rigidbody : public Component {
public:
    ~Rigidbody() override;

    // Kilograms, above zero; 1 by default.
    float mass() const { return mass_; }
    void SetMass(float kilograms);
    // Linear drag, per second, zero or more: with no other force a body's speed falls as
    // exp(-drag * seconds) (Bullet's linear damping of 1 - exp(-drag)). 0 by default.
    float drag() const { return drag_; }
    void SetDrag(float perSecond);
    // Angular drag, the same for turning; 0.05 by default.
    float angularDrag() const { return angularDrag_; }
    void SetAngularDrag(float perSecond);

    bool isKinematic() const { return kinematic_; }
    // Turning kinematic off leaves the body at rest where it is.
    void SetKinematic(bool kinematic);
    bool useGravity() const { return useGravity_; }
    void SetUseGravity(bool use);
    RigidbodyInterpolation interpolation() const { return interpolation_; }
    void SetInterpolation(RigidbodyInterpolation mode);

    // Metres per second, world space.
    Vector3 velocity() const;
    void SetVelocity(const Vector3& metresPerSecond);
    // Radians per second about each world axis.
    Vector3 angularVelocity() const;
    void SetAngularVelocity(const Vector3& radiansPerSecond);

    // Forces and torques act on dynamic bodies only (a kinematic body ignores them) and wake the
    // body. Force and Acceleration act over the next step, then are cleared.
    void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    void AddImpulse(const Vector3& impulse) { AddForce(impulse, ForceMode::Impulse); }
    // A force at a world point: pushes and turns the body.
    void AddForceAtPosition(const Vector3& force, const Vector3& worldPoint, ForceMode mode = ForceMode::Force);
    // Newton-metres (Force) about each world axis.
    void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);

    // The body's pose after the last step (the transform of an interpolated body lags behind it).
    Vector3 position() const;
    Quaternion rotation() const;
    // Moves the body to the pose in the next step: a kinematic body moves there with the velocity it
    // takes (pushing what is in its way), a dynamic one is teleported.
    void MovePosition(const Vector3& position);
    void MoveRotation(const Quaternion& rotation);

    // Bodies at rest for a while sleep (cost nothing) until something touches them, a force or
    // velocity is given or their transform is set.
    bool IsSleeping() const;
    void Sleep();
    void WakeUp();

    void OnEnable() final;
    void OnDisable() final;

    // Engine side.
    physics_detail::ObjectRecord* engineRecord() const { return record_; }
    void engineSetRecord(physics_detail::ObjectRecord* record) { record_ = record; }

private:
    bool refuse(const char* what, const Vector3& value) const;
    bool refuse(const char* what, float value) const;

    float mass_ = 1.0f;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    bool kinematic_ = false;
    bool useGravity_ = true;
    RigidbodyInterpolation interpolation_ = RigidbodyInterpolation::None;
    // Values given before the body exists in the world (it is built before the next step).
    Vector3 pendingVelocity_;
    Vector3 pendingAngularVelocity_;
    physics_detail::ObjectRecord* record_ = nullptr;  // while registered with the world
};

}  // namespace engine
