// ChaseCamera: follows a target truck from behind at a distance, height and pitch, never through the ground.
#pragma once

#include "engine/component.h"
#include "engine/math.h"
#include "engine/ref.h"

namespace engine {
class GameObject;
}

namespace packages {

// On the camera's object: in LateUpdate (after physics has moved the truck) it moves its own
// transform towards the spot `distance` metres behind the target and `height` metres above it,
// turned with the target's heading and looking `pitch` degrees down. It follows smoothly at any
// frame rate (the gap closes by the same share per second), and keeps `clearance` metres from
// static scenery and terrain: when the ground or a wall stands between the target and that spot,
// the camera comes in front of it, and it never sinks into the ground under it. Loose bodies
// (the truck, its load) do not push it.
//
// Without a target (cleared, or the target destroyed) the camera holds still where it is.
class ChaseCamera : public engine::Component {
public:
    float distance = 10.0f;  // metres behind the target
    float height = 2.5f;     // metres above the target's origin
    float pitch = 9.0f;      // degrees the camera looks down
    float followRate = 6.0f;  // per second: the share of the gap closed each second is 1 - exp(-rate)
    float turnRate = 4.0f;    // per second, the same for the heading
    float clearance = 0.4f;   // metres kept from static colliders

    // One row of a truck's camera settings.
    void Apply(float distanceMetres, float heightMetres, float pitchDegrees);

    // Follows `target` from the next LateUpdate, placed behind it at once (no swoop from where the
    // camera was). Null clears it.
    void SetTarget(engine::GameObject* target);
    void ClearTarget() { SetTarget(nullptr); }
    engine::GameObject* target() const { return target_.get(); }

    // Jumps to the follow spot of the current target now.
    void Snap();

    void LateUpdate() override;

private:
    void follow(float seconds, bool snap);
    engine::Vector3 unblocked(const engine::Vector3& from, const engine::Vector3& to) const;

    engine::Ref<engine::GameObject> target_;
    bool snapNext_ = false;
    engine::Vector3 position_;
    float heading_ = 0;  // degrees about up
};

}  // namespace packages
