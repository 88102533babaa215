// Scene queries and settings of the physics world: raycasts, gravity, which layers collide.
#pragma once

#include "engine/math.h"
#include "engine/ref.h"

namespace engine {

class Collider;
class Rigidbody;

// Whether a query reports trigger colliders.
enum class QueryTriggerInteraction { Ignore, Collide };

struct RaycastHit {
    Vector3 point;            // world position of the hit, metres
    Vector3 normal;           // unit surface normal at the hit, facing the ray
    float distance = 0;       // metres from the ray's origin to the point
    Ref<Collider> collider;   // the collider hit
    Ref<Rigidbody> rigidbody; // its object's body, absent for static colliders
};

// Forwards to the running engine's PhysicsWorld (made on first use).
struct Physics {
    static constexpr int kMaxLayers = 32;
    static constexpr int kIgnoreRaycastLayer = 2;
    static constexpr int kAllLayers = ~0;
    static constexpr int kDefaultRaycastLayers = ~(1 << kIgnoreRaycastLayer);
    // Rays longer than this (metres) are cut to it; Bullet needs a finite end.
    static constexpr float kMaxRayDistance = 100000.0f;

    // Closest hit of the ray from `origin` along `direction` (any length but zero) within
    // `maxDistance` metres, on colliders whose object's layer is in `layerMask`. Triggers are
    // ignored unless asked for. Sees colliders as the last step left them, plus colliders added or
    // changed since (a transform moved this frame is seen after the next step). A non-finite or
    // zero direction, origin or distance finds nothing and logs one line.
    static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                        float maxDistance = kMaxRayDistance, int layerMask = kDefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::Ignore);

    // Metres per second squared; (0, -9.81, 0) by default. Applies to bodies that use gravity.
    static Vector3 gravity();
    static void SetGravity(const Vector3& gravity);

    // Objects on layers `a` and `b` (0..31) stop (or start again) touching each other, triggers
    // included. All layer pairs collide by default.
    static void IgnoreLayerCollision(int a, int b, bool ignore = true);
    static bool GetIgnoreLayerCollision(int a, int b);
};

}  // namespace engine
