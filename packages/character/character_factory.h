// CreateCharacter: builds the on-foot player from a small definition (capsule, body, walking, tag "Player").
#pragma once

#include <string>

#include "engine/math.h"

namespace engine {
class GameObject;
class Transform;
}

namespace packages {

// Defaults are the game's walking figure: 1.8 m tall, walking 3 m/s, climbing 0.3 m steps and
// 45 degree slopes. Trigger zones of the game test the tag "Player".
struct CharacterDef {
    std::string name = "Player";
    std::string tag = "Player";
    int layer = 0;
    engine::Vector3 position;       // of the feet, world metres
    engine::Quaternion rotation;
    float radius = 0.35f;           // metres
    float height = 1.8f;            // metres
    float stepOffset = 0.3f;        // metres
    float slopeLimit = 45.0f;       // degrees
    float walkSpeed = 3.0f;         // metres per second
    float turnSpeed = 540.0f;       // degrees per second
};

// A character object with a CharacterController (and its capsule and kinematic body) and a
// ThirdPersonCharacter, in the active scene or under `parent`. Its joystick and camera are left
// for the scene to set.
engine::GameObject& CreateCharacter(const CharacterDef& def, engine::Transform* parent = nullptr);

}  // namespace packages
