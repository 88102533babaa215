// Capsule sweeps and rays that skip one object, for kinematic movers.
#include "engine/physics/shape_casts.h"

#include <algorithm>
#include <string>

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/physics/bullet_world.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"

namespace engine {

using namespace physics_detail;

namespace {

// Which Bullet objects a query looks at: the object as it is now (destroyed this frame, or moved to
// another layer since the step), never the mover's own, triggers only when asked for.
bool wanted(const btBroadphaseProxy* proxy, int layerMask, bool triggers, const GameObject* ignore) {
    auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    // This flag is how a trigger is recognised here. The test needs only the collision object, so
    // it comes before the walk to the owner.
    if (!triggers && (object->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE)) return false;
    // Every object in the queried world must carry an ObjectRecord with a valid owner as its user
    // pointer, since both are dereferenced unchecked.
    const GameObject& owner = *static_cast<const ObjectRecord*>(object->getUserPointer())->object;
    if (&owner == ignore) return false;
    // The range check must precede the shift below, because a negative or too large shift count is
    // undefined.
    if (!owner.alive() || owner.layer < 0 || owner.layer >= Physics::kMaxLayers) return false;
    // With mask 5 (binary 101), layer 2 gives 5 >> 2 = 1 and passes, while layer 1 gives 2, whose
    // low bit is 0, and is refused.
    return (uint32_t(layerMask) >> owner.layer) & 1u;
}

// Bullet asks needsCollision before testing an object's shape and hands each contact to
// addSingleResult; the base class keeps the nearest accepted one in m_closestHitFraction.
struct ClosestSweep final : btCollisionWorld::ClosestConvexResultCallback {
    ClosestSweep(const btVector3& from, const btVector3& to, int layers, bool withTriggers, const GameObject* skip)
        : ClosestConvexResultCallback(from, to), direction((to - from).normalized()), layerMask(layers),
          triggers(withTriggers), ignore(skip) {}

    // Replaces Bullet's own group and mask test, so the callback's inherited filter fields play no
    // part.
    bool needsCollision(btBroadphaseProxy* proxy) const override { return wanted(proxy, layerMask, triggers, ignore); }

    // Sweeping along +x, a floor normal (0,1,0) gives dot 0 and is dropped, while a wall normal
    // (-1,0,0) gives -1 and is kept. A dropped contact never reaches the base class, so
    // m_closestHitFraction stays as it was and surfaces farther along can still be found.
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorldSpace) override {
        // A normal is a direction, so only the rotation part of the object's transform applies to
        // it.
        btVector3 normal = normalInWorldSpace ? result.m_hitNormalLocal
                                              : result.m_hitCollisionObject->getWorldTransform().getBasis() * result.m_hitNormalLocal;
        // A surface the shape leaves or slides along does not hold it: only surfaces it moves into do.
        if (normal.dot(direction) > btScalar(-1e-3)) return btScalar(1);
        // Bullet passes a compound shape's child index in m_triangleIndex. It is stored only for
        // accepted contacts, so it stays paired with the hit the base class records.
        childIndex = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1;
        return ClosestConvexResultCallback::addSingleResult(result, normalInWorldSpace);
    }

    btVector3 direction;
    int layerMask;
    bool triggers;
    const GameObject* ignore;
    int childIndex = -1;
};

// Every broadphase group: a ray that looks at all kinds of object.
constexpr int kAnyGroup = ~0;

// The ray counterpart of ClosestSweep: it adds a group filter and has no test of the normal
// against the direction of travel.
struct ClosestRay final : btCollisionWorld::ClosestRayResultCallback {
    ClosestRay(const btVector3& from, const btVector3& to, int layers, bool withTriggers, const GameObject* skip,
               int wantedGroups = kAnyGroup)
        : ClosestRayResultCallback(from, to), layerMask(layers), triggers(withTriggers), ignore(skip), groups(wantedGroups) {}

    // The group test first: it costs one load, the others a walk to the owning object.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return (proxy->m_collisionFilterGroup & groups) != 0 && wanted(proxy, layerMask, triggers, ignore);
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
        childIndex = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1;
        return ClosestRayResultCallback::addSingleResult(result, normalInWorldSpace);
    }

    int layerMask;
    bool triggers;
    const GameObject* ignore;
    int groups;
    int childIndex = -1;
};

// Shared last step of sweeps and rays. Callers reach it only after a hit, so a query that returns
// false leaves the caller's RaycastHit untouched.
void fill(RaycastHit& hit, PhysicsImpl& impl, const btCollisionObject& object, int childIndex, const btVector3& point,
          const btVector3& normal, float distance) {
    hit.point = FromBt(point);
    hit.normal = FromBt(normal.normalized());
    hit.distance = distance;
    Collider* collider = impl.ColliderOf(object, childIndex);
    hit.collider = collider;
    // A hit may have no collider to name; the query still succeeds, with both pointers null.
    hit.rigidbody = collider ? collider->attachedRigidbody() : nullptr;
}

}  // namespace

bool PhysicsCasts::CapsuleCast(const Vector3& point1, const Vector3& point2, float radius, const Vector3& direction,
                               RaycastHit& hit, float maxDistance, int layerMask, QueryTriggerInteraction triggers,
                               const GameObject* ignore) {
    float length = direction.magnitude();
    // Writing !(x > 0) instead of x <= 0 also refuses NaN. An infinite maxDistance is allowed and
    // gets clamped below.
    if (!Finite(point1) || !Finite(point2) || !Finite(direction) || !(length > 0) || !(radius > 0) ||
        !std::isfinite(radius) || std::isnan(maxDistance)) {
        Debug::LogError("PhysicsCasts::CapsuleCast refused a non-finite or zero capsule or direction");
        return false;
    }
    // A zero or negative distance is an ordinary miss and logs nothing.
    if (!(maxDistance > 0)) return false;
    float distance = std::min(maxDistance, Physics::kMaxRayDistance);
    PhysicsImpl& impl = PhysicsWorld::Current().impl();
    // Must run before the sweep, so that colliders added or changed since the last step are seen.
    impl.BuildChanged();

    // Bullet's capsule stands along its local y; turn y onto the capsule's axis.
    Vector3 axis = point2 - point1;
    float between = axis.magnitude();
    // Bullet's height is the distance between cap centres, without the caps: centres 1 apart with
    // radius 0.5 make a capsule 2 tall.
    btCapsuleShape shape{btScalar(radius), btScalar(between)};
    // When the centres coincide the capsule is a sphere, so any rotation serves and the division
    // by zero is avoided.
    Quaternion turn = between > 1e-6f ? Quaternion::FromToRotation(Vector3::up(), axis / between) : Quaternion::identity();
    Vector3 centre = (point1 + point2) * 0.5f;
    // Dividing by length makes the sweep independent of the direction's size: (0,0,4) with
    // distance 2 gives a step of (0,0,2).
    Vector3 step = direction / length * distance;
    btTransform from(ToBt(turn), ToBt(centre));
    btTransform to(ToBt(turn), ToBt(centre + step));

    ClosestSweep callback(from.getOrigin(), to.getOrigin(), layerMask, triggers == QueryTriggerInteraction::Collide, ignore);
    impl.world().convexSweepTest(&shape, from, to, callback);
    if (!callback.hasHit()) return false;
    // The hit fraction runs from 0 to 1 over the clamped distance, so 0.25 of an 8 metre sweep
    // reports 2 metres.
    fill(hit, impl, *callback.m_hitCollisionObject, callback.childIndex, callback.m_hitPointWorld,
         callback.m_hitNormalWorld, float(callback.m_closestHitFraction) * distance);
    return true;
}

namespace {

// Common body of both public rays; `what` only names the caller in the log line, and `groups`
// limits which broadphase groups are tested.
bool closestRay(const char* what, const GameObject* ignore, int groups, const Vector3& origin, const Vector3& direction,
                RaycastHit& hit, float maxDistance, int layerMask, QueryTriggerInteraction triggers) {
    float length = direction.magnitude();
    if (!Finite(origin) || !Finite(direction) || !(length > 0) || std::isnan(maxDistance)) {
        Debug::LogError(std::string("PhysicsCasts::") + what + " refused a non-finite or zero ray");
        return false;
    }
    if (!(maxDistance > 0)) return false;
    float distance = std::min(maxDistance, Physics::kMaxRayDistance);
    PhysicsImpl& impl = PhysicsWorld::Current().impl();
    impl.BuildChanged();

    btVector3 from = ToBt(origin);
    btVector3 to = from + ToBt(direction / length) * distance;
    ClosestRay callback(from, to, layerMask, triggers == QueryTriggerInteraction::Collide, ignore, groups);
    impl.world().rayTest(from, to, callback);
    if (!callback.hasHit()) return false;
    fill(hit, impl, *callback.m_collisionObject, callback.childIndex, callback.m_hitPointWorld, callback.m_hitNormalWorld,
         float(callback.m_closestHitFraction) * distance);
    return true;
}

}  // namespace

bool PhysicsCasts::RaycastIgnoring(const GameObject* ignore, const Vector3& origin, const Vector3& direction,
                                   RaycastHit& hit, float maxDistance, int layerMask, QueryTriggerInteraction triggers) {
    return closestRay("RaycastIgnoring", ignore, kAnyGroup, origin, direction, hit, maxDistance, layerMask, triggers);
}

bool PhysicsCasts::RaycastStatic(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                                 int layerMask, QueryTriggerInteraction triggers) {
    // A null ignore matches no owner, so no object is exempt. Including the static trigger group
    // only lets triggers through the group test; `triggers` still decides whether they count.
    return closestRay("RaycastStatic", nullptr, kStaticGroup | kStaticTriggerGroup, origin, direction, hit, maxDistance,
                      layerMask, triggers);
}

}  // namespace engine
