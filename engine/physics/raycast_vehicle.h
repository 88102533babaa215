// RaycastVehicle: wheels on suspension rays under a Rigidbody, with drive, brakes and steering.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/component.h"
#include "engine/math.h"

namespace engine {

namespace physics_detail {
class VehicleState;
}

// One wheel. The suspension hangs from `connectionPoint` straight down the object's -y axis; the
// wheel turns about the object's x axis (and about y by its steering angle).
struct WheelSettings {
    Vector3 connectionPoint;            // object space, metres: where the suspension is attached
    float radius = 0.5f;                // metres, above zero
    float suspensionRestLength = 0.5f;  // metres from the connection point to the unloaded wheel's centre
    float suspensionTravel = 0.3f;      // metres the wheel may move up or down from rest
    float stiffness = 60000.0f;         // newtons per metre of compression, this wheel's spring
    float dampingCompression = 6000.0f; // newton-seconds per metre while the spring compresses
    float dampingRelaxation = 9000.0f;  // newton-seconds per metre while it extends
    float maxSuspensionForce = 200000.0f;  // newtons
    float grip = 1.5f;                  // tyre grip: the most tyre force per newton of wheel load
    float rollInfluence = 0.1f;         // 0..1: how much of the sideways tyre force rolls the body
};

// Bullet's raycast vehicle on the Rigidbody of the same object: each wheel is a ray that finds
// the ground, a spring and damper that carry the body, and a tyre that drives, brakes and steers.
// The Rigidbody's mass is the vehicle's mass (springs and dampers are given per wheel in newtons,
// whatever the mass). The vehicle works while its object is active and its body is dynamic: a
// kinematic or missing body leaves the wheels where they were.
//
// Ground. Where a wheel's ray meets a HeightfieldTerrain, the height and normal are sampled from the
// grid (a few multiplications) instead of walking the terrain's triangles; other colliders are
// tested with a general ray. A wheel whose top is already below the terrain's surface is fully
// compressed, so a body pressed into the ground is pushed out again. Rays ignore triggers, the
// vehicle's own colliders and objects on layers the vehicle's layer does not collide with.
//
// Every value passed in must be finite; a NaN or infinite value is refused with one error line and
// never reaches the simulation.
class RaycastVehicle : public Component {
public:
    RaycastVehicle();
    ~RaycastVehicle() override;

    // Adds a wheel; returns its index, or -1 with one error line for a value out of range.
    int AddWheel(const WheelSettings& wheel);
    int wheelCount() const;
    const WheelSettings& wheelSettings(int wheel) const;

    // Newtons at the tyre's contact along the wheel's forward direction; negative drives backwards.
    // A wheel with a drive force does not brake.
    void SetEngineForce(int wheel, float newtons);
    // Newtons of braking, zero or more.
    void SetBrake(int wheel, float newtons);
    // Degrees about the object's up axis; positive turns right.
    void SetSteering(int wheel, float degrees);
    float engineForce(int wheel) const;
    float brake(int wheel) const;
    float steering(int wheel) const;

    struct WheelState {
        bool grounded = false;
        float suspensionLength = 0;  // metres from the connection point to the wheel's centre
        float spinDegrees = 0;       // turned about the axle since the start, degrees (forward is positive)
        Vector3 contactPoint;        // world, metres; meaningful while grounded
        Vector3 contactNormal;       // world, unit
        // The wheel's pose in its object's space (suspension, steering and spin), for its visual.
        Vector3 localPosition;
        Quaternion localRotation;
    };
    // The state after the last step (the rest pose before the first).
    WheelState wheel(int index) const;
    int groundedWheels() const;
    // Metres per second along the object's forward axis (negative backwards), after the last step.
    float forwardSpeed() const;

    struct Stats {
        int64_t updates = 0;             // steps in which the wheels were simulated
        int64_t heightfieldSamples = 0;  // wheel rays answered by sampling a terrain grid
        int64_t generalRayTests = 0;     // wheel rays tested against a collider's shape
    };
    const Stats& stats() const;

    void OnEnable() override;
    void OnDisable() override;
    // Connects the wheels to the current Bullet body before the physics step (a body rebuilt since
    // the last step gets the wheels again).
    void FixedUpdate() override;

private:
    bool refuse(const char* what, float value) const;
    bool validIndex(const char* what, int wheel) const;
    std::unique_ptr<physics_detail::VehicleState> state_;
};

}  // namespace engine
