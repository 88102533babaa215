// Physics queries and settings: raycasts, gravity and the layer collision matrix.
#include "engine/physics/physics.h"

#include <string>

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/physics/bullet_world.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"

namespace engine {

using namespace physics_detail;

namespace {

// Runs the static Physics calls against the current PhysicsWorld, after checking their arguments.
// Raycast brings changed colliders up to date, sends one Bullet ray through the world with a
// ClosestHit filter, and turns Bullet's fraction and object back into metres and a Collider. The
// layer calls check both numbers here first, because the world shifts and indexes by them
// unchecked. Refused input logs one line and leaves the world as it was.
bool validLayer(int layer, const char* what) {
    if (layer >= 0 && layer < Physics::kMaxLayers) return true;
    Debug::LogError(std::string("Physics::") + what + " refused layer " + std::to_string(layer) + " (0..31)");
    return false;
}

// The closest hit on a collider whose layer is in the mask, triggers only when asked for.
struct ClosestHit final : btCollisionWorld::ClosestRayResultCallback {
    ClosestHit(const btVector3& from, const btVector3& to, int layers, bool withTriggers)
        : ClosestRayResultCallback(from, to), layerMask(layers), triggers(withTriggers) {}

    // Runs per candidate before the exact shape test, so a skipped object cannot hide one behind
    // it.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (!triggers && (object->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE)) return false;
        // The object as it is now: destroyed this frame, or moved to another layer since the step.
        const GameObject& owner = *static_cast<const ObjectRecord*>(object->getUserPointer())->object;
        // The range test must precede the shift: shifting a 32-bit value by 32 or more, or by a
        // negative count, is undefined.
        if (!owner.alive() || owner.layer < 0 || owner.layer >= Physics::kMaxLayers) return false;
        return (uint32_t(layerMask) >> owner.layer) & 1u;
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
        // For a compound the triangle index is the child shape's index.
        childIndex = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1;
        // Bullet calls this for hits nearer than the best so far, so childIndex ends up belonging
        // to the closest one.
        return ClosestRayResultCallback::addSingleResult(result, normalInWorldSpace);
    }

    int layerMask;
    bool triggers;
    int childIndex = -1;
};

}  // namespace

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
    float length = direction.magnitude();
    if (!Finite(origin) || !Finite(direction) || !(length > 0) || std::isnan(maxDistance)) {
        Debug::LogError("Physics::Raycast refused a non-finite or zero ray");
        return false;
    }
    if (!(maxDistance > 0)) return false;
    // An infinite maxDistance passes the checks above and is cut to the limit here.
    float distance = std::min(maxDistance, kMaxRayDistance);
    PhysicsImpl& impl = PhysicsWorld::Current().impl();
    // Pending colliders are built first, or the ray would miss one added since the last step.
    impl.BuildChanged();

    btVector3 from = ToBt(origin);
    // The direction is normalised so that the hit fraction times `distance` is metres: direction
    // (0, 0, 2) with distance 50 ends 50 m away, and a fraction of 0.25 gives 12.5.
    btVector3 to = from + ToBt(direction / length) * distance;
    ClosestHit callback(from, to, layerMask, triggers == QueryTriggerInteraction::Collide);
    impl.world().rayTest(from, to, callback);
    if (!callback.hasHit()) return false;

    hit.point = FromBt(callback.m_hitPointWorld);
    hit.normal = FromBt(callback.m_hitNormalWorld.normalized());
    hit.distance = float(callback.m_closestHitFraction) * distance;
    Collider* collider = impl.ColliderOf(*callback.m_collisionObject, callback.childIndex);
    hit.collider = collider;
    hit.rigidbody = collider ? collider->attachedRigidbody() : nullptr;
    return true;
}

Vector3 Physics::gravity() { return PhysicsWorld::Current().impl().gravity(); }

void Physics::SetGravity(const Vector3& gravity) {
    if (!Finite(gravity)) {
        Debug::LogError("Physics::SetGravity refused a non-finite value");
        return;
    }
    PhysicsWorld::Current().impl().SetGravity(gravity);
}

void Physics::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (!validLayer(a, "IgnoreLayerCollision") || !validLayer(b, "IgnoreLayerCollision")) return;
    PhysicsWorld::Current().impl().IgnoreLayerCollision(a, b, ignore);
}

// A refused layer also answers false, the same as a pair that collides.
bool Physics::GetIgnoreLayerCollision(int a, int b) {
    if (!validLayer(a, "GetIgnoreLayerCollision") || !validLayer(b, "GetIgnoreLayerCollision")) return false;
    return !PhysicsWorld::Current().impl().LayersCollide(a, b);
}

}  // namespace engine
