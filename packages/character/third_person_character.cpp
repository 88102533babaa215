// ThirdPersonCharacter: input to motion, turning towards the walk, gravity.
#include "packages/character/third_person_character.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/physics/physics.h"
#include "engine/time.h"
#include "packages/character/character_controller.h"

namespace packages {

using engine::Vector2;
using engine::Vector3;

// Update makes one Move a frame: input is mapped onto the camera's level axes, the fall is added
// as downward motion, and the object then turns towards its walk. The grounded state read before
// Move is left from the previous Move; the one read after it belongs to this frame. Awake has to
// find the controller first, otherwise Update returns at once.
void ThirdPersonCharacter::SetWalkSpeed(float metresPerSecond) {
    if (!std::isfinite(metresPerSecond) || metresPerSecond < 0) {
        engine::Debug::LogError("ThirdPersonCharacter of '" + gameObject().name + "': SetWalkSpeed refused " +
                                std::to_string(metresPerSecond) + " (0 or more metres per second)");
        return;
    }
    walkSpeed_ = metresPerSecond;
}

void ThirdPersonCharacter::SetTurnSpeed(float degreesPerSecond) {
    if (!std::isfinite(degreesPerSecond) || degreesPerSecond < 0) {
        engine::Debug::LogError("ThirdPersonCharacter of '" + gameObject().name + "': SetTurnSpeed refused " +
                                std::to_string(degreesPerSecond) + " (0 or more degrees per second)");
        return;
    }
    turnSpeed_ = degreesPerSecond;
}

void ThirdPersonCharacter::Awake() {
    controller_ = GetComponent<CharacterController>();
    if (!controller_) engine::Debug::LogError("ThirdPersonCharacter of '" + gameObject().name + "' has no CharacterController; it stays put");
}

Vector2 ThirdPersonCharacter::input() const {
    Vector2 stick = joystick && joystick->isActiveAndEnabled() ? joystick->Direction() : Vector2{};
    // A stick inside its dead zone returns exactly zero, which hands control to the keys.
    return stick == Vector2{} ? keyboard.Direction() : stick;
}

void ThirdPersonCharacter::Update() {
    if (!controller_) return;
    float dt = engine::Time::deltaTime;
    // Written as a negation so that a NaN step returns too.
    if (!(dt > 0)) return;

    Vector3 forward = Vector3::forward();
    if (camera) {
        Vector3 look = camera->transform().forward();
        Vector3 level{look.x, 0, look.z};
        // A camera looking straight up or down has no level part to normalize, so world +z stays.
        if (level.sqrMagnitude() > 1e-6f) forward = level.normalized();
    }
    Vector3 right = Vector3::Cross(Vector3::up(), forward);
    Vector2 stick = input();
    Vector3 walk = right * stick.x + forward * stick.y;

    // Gravity pulls only while off the ground; standing, the controller keeps the feet down.
    if (controller_->isGrounded())
        fallSpeed_ = 0;
    else
        fallSpeed_ = std::min(fallSpeed_ - engine::Physics::gravity().y * dt, maxFallSpeed);
    // fallSpeed_ is positive downwards, hence the minus. With gravity -10 and dt 0.02, the first
    // airborne frame from rest reaches 0.2 m/s and drops 0.004 m.
    Vector3 motion = walk * (walkSpeed_ * dt) + Vector3{0, -fallSpeed_ * dt, 0};
    controller_->Move(motion);
    if (controller_->isGrounded()) fallSpeed_ = 0;

    // Without input there is no direction to look along, so the facing stays.
    if (walk.sqrMagnitude() > 1e-6f) {
        engine::Quaternion target = engine::Quaternion::LookRotation(walk.normalized());
        engine::Quaternion now = transform().rotation();
        // At 540 degrees per second and dt 0.02, one frame turns at most 10.8 degrees.
        transform().SetRotation(turnSpeed_ > 0 ? engine::Quaternion::RotateTowards(now, target, turnSpeed_ * dt) : target);
    }
}

}  // namespace packages
