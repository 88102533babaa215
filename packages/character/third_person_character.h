// ThirdPersonCharacter: walks the character controller from the stick or the keys, turns it, lets it fall.
#pragma once

#include "engine/component.h"
#include "engine/math.h"
#include "engine/ref.h"
#include "packages/character/keyboard_walk_input.h"
#include "packages/character/virtual_joystick.h"

namespace engine {
class GameObject;
}

namespace packages {

class CharacterController;

// Needs a CharacterController on the same object. Each frame (game time, so a time scale of 0
// stops it) it reads the stick (or, while the stick reads zero, the keys), walks at up to
// `walkSpeed` in that direction, turns the character towards where it walks at `turnSpeed`, and
// applies gravity (Physics::gravity) while it is off the ground. Stick forward is the camera's
// forward along the ground when a camera is set, else world +z.
class ThirdPersonCharacter : public engine::Component {
public:
    // Metres per second at full stick; 3 by default.
    float walkSpeed() const { return walkSpeed_; }
    void SetWalkSpeed(float metresPerSecond);
    // Degrees per second of turning towards the walking direction; 0 turns at once. 540 by default.
    float turnSpeed() const { return turnSpeed_; }
    void SetTurnSpeed(float degreesPerSecond);
    // Metres per second: falling never gets faster than this; 50 by default.
    float maxFallSpeed = 50.0f;

    // The walking controls; absent means keys only.
    engine::Ref<VirtualJoystick> joystick;
    // The desktop keys, set by the front end.
    KeyboardWalkInput keyboard;
    // The view the stick is relative to (its yaw only); absent means world axes.
    engine::Ref<engine::GameObject> camera;

    // The stick or key direction used this frame (x right, y forward, length 0..1).
    engine::Vector2 input() const;
    // Metres per second downwards while falling, 0 on the ground.
    float fallSpeed() const { return fallSpeed_; }

    void Awake() override;
    void Update() override;

private:
    engine::Ref<CharacterController> controller_;  // on the same object
    float walkSpeed_ = 3.0f;
    float turnSpeed_ = 540.0f;
    float fallSpeed_ = 0.0f;
};

}  // namespace packages
