// FollowCamera: the walking view, behind and above the character, turning after it and kept out of walls.
#pragma once

#include "engine/component.h"
#include "engine/math.h"
#include "engine/physics/physics.h"
#include "engine/ref.h"

namespace engine {
class GameObject;
}

namespace packages {

// Put on the camera's object. Each LateUpdate (after the character moved) it places its object
// `distance` metres behind the target along the view's heading and `height` metres above the
// target's feet, looking at `lookHeight` above them. The heading turns towards the target's facing
// at `turnRate` per second (0: it keeps its heading, the stick then steers the character around a
// still view), and the place is eased towards its goal at `followRate` per second (0: at once).
// Something solid between the look point and the place pulls the camera in front of it.
class FollowCamera : public engine::Component {
public:
    engine::Ref<engine::GameObject> target;
    float distance = 4.0f;      // metres behind
    float height = 2.2f;        // metres above the feet
    float lookHeight = 1.4f;    // metres above the feet the camera looks at
    float followRate = 8.0f;    // per second: how fast the place follows (0: at once)
    float turnRate = 2.0f;      // per second: how fast the heading turns after the target's facing
    float wallMargin = 0.2f;    // metres kept in front of a wall that blocks the view
    int obstacleMask = engine::Physics::kDefaultRaycastLayers;

    // Puts the camera at its place behind the target at once (a scene start, a teleport).
    void Snap();
    // The heading the camera looks along, degrees about up (0 looks along +z).
    float yaw() const { return yaw_; }

    void LateUpdate() override;

private:
    engine::Vector3 goal(float yaw, bool& blocked) const;
    void place(const engine::Vector3& position);

    float yaw_ = 0.0f;
    bool placed_ = false;
};

}  // namespace packages
