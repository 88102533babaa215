// Shape sweeps through the physics world: a capsule moved along a line, rays that skip one object or see only static ones.
#pragma once

#include "engine/physics/physics.h"

namespace engine {

class GameObject;

// What a kinematic mover (an on-foot character, a figure on a path) asks of the world before it
// moves: where a shape of its size would first touch something. Sees the world as Physics::Raycast
// does (colliders as the last step left them, plus those added or changed since).
struct PhysicsCasts {
    // Sweeps a capsule whose cap centres are `point1` and `point2` (world, metres) and whose
    // radius is `radius` along `direction` (any length but zero) for `maxDistance` metres. Reports
    // the first solid it would touch: `hit.distance` is how far the capsule travels before it
    // touches, `hit.point` the contact point and `hit.normal` the surface normal facing the sweep.
    // Surfaces the capsule already touches and moves away from (or along) do not stop it, so a
    // shape resting on the ground can slide over it. Colliders of `ignore` (the mover itself) are
    // skipped, as are colliders whose layer is not in `layerMask`, and triggers unless asked for.
    // A non-finite or zero direction, point or radius finds nothing and logs one line.
    static bool CapsuleCast(const Vector3& point1, const Vector3& point2, float radius, const Vector3& direction,
                            RaycastHit& hit, float maxDistance, int layerMask = Physics::kDefaultRaycastLayers,
                            QueryTriggerInteraction triggers = QueryTriggerInteraction::Ignore,
                            const GameObject* ignore = nullptr);

    // Physics::Raycast that skips the colliders of `ignore`.
    static bool RaycastIgnoring(const GameObject* ignore, const Vector3& origin, const Vector3& direction,
                                RaycastHit& hit, float maxDistance, int layerMask = Physics::kDefaultRaycastLayers,
                                QueryTriggerInteraction triggers = QueryTriggerInteraction::Ignore);

    // Physics::Raycast that sees only static colliders, those on objects without a Rigidbody
    // (scenery, terrain): what a camera keeps clear of. Moving bodies along the ray are skipped
    // before any shape test, so a ray past a truck and its load costs no more than one past nothing.
    static bool RaycastStatic(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                              int layerMask = Physics::kDefaultRaycastLayers,
                              QueryTriggerInteraction triggers = QueryTriggerInteraction::Ignore);
};

}  // namespace engine
