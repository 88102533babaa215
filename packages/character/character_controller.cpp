// CharacterController: lift, slide and set-down moves of a kinematic capsule through the physics world.
#include "packages/character/character_controller.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/shape_casts.h"
#include "engine/time.h"

namespace packages {

using engine::RaycastHit;
using engine::Vector3;

namespace {

// Slides per move: enough to leave a corner of two walls without a visible stop.
constexpr int kSlideIterations = 4;
// Motions shorter than this (metres) are not swept.
constexpr float kMinimumMove = 1e-5f;

bool finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

bool CharacterController::refuse(const char* what, float value) const {
    if (std::isfinite(value)) return false;
    engine::Debug::LogError("CharacterController of '" + gameObject().name + "': " + what + " refused the non-finite value " +
                            std::to_string(value));
    return true;
}

void CharacterController::SetRadius(float metres) {
    if (refuse("SetRadius", metres)) return;
    if (!(metres > 0) || 2 * metres > height_) {
        engine::Debug::LogError("CharacterController of '" + gameObject().name + "': SetRadius refused " + std::to_string(metres) +
                                " (above 0, at most half the height)");
        return;
    }
    radius_ = metres;
    applyShape();
}

void CharacterController::SetHeight(float metres) {
    if (refuse("SetHeight", metres)) return;
    if (metres < 2 * radius_ || metres < stepOffset_ + radius_) {
        engine::Debug::LogError("CharacterController of '" + gameObject().name + "': SetHeight refused " + std::to_string(metres) +
                                " (at least twice the radius and the step offset plus the radius)");
        return;
    }
    height_ = metres;
    applyShape();
}

void CharacterController::SetStepOffset(float metres) {
    if (refuse("SetStepOffset", metres)) return;
    if (metres < 0 || metres > height_ - radius_) {
        engine::Debug::LogError("CharacterController of '" + gameObject().name + "': SetStepOffset refused " + std::to_string(metres) +
                                " (0 up to the height minus the radius)");
        return;
    }
    stepOffset_ = metres;
}

void CharacterController::SetSlopeLimit(float degrees) {
    if (refuse("SetSlopeLimit", degrees)) return;
    if (degrees < 0 || degrees > 90) {
        engine::Debug::LogError("CharacterController of '" + gameObject().name + "': SetSlopeLimit refused " + std::to_string(degrees) +
                                " (0..90 degrees)");
        return;
    }
    slopeLimit_ = degrees;
}

void CharacterController::SetSkinWidth(float metres) {
    if (refuse("SetSkinWidth", metres)) return;
    if (!(metres > 0) || metres >= radius_) {
        engine::Debug::LogError("CharacterController of '" + gameObject().name + "': SetSkinWidth refused " + std::to_string(metres) +
                                " (above 0, below the radius)");
        return;
    }
    skinWidth_ = metres;
}

void CharacterController::Awake() {
    // Zones see the character through its capsule; the kinematic body is what lets a static
    // trigger meet it, and it keeps physics from moving it.
    if (!GetComponent<engine::CapsuleCollider>()) gameObject().AddComponent<engine::CapsuleCollider>();
    auto* body = GetComponent<engine::Rigidbody>();
    if (!body) body = &gameObject().AddComponent<engine::Rigidbody>();
    body->SetKinematic(true);
    body->SetUseGravity(false);
    applyShape();
}

void CharacterController::applyShape() {
    auto* capsule = GetComponent<engine::CapsuleCollider>();
    if (!capsule) return;
    capsule->SetRadius(radius_);
    capsule->SetHeight(height_);
    capsule->SetDirection(1);
    capsule->SetCenter({0, height_ * 0.5f, 0});
}

bool CharacterController::walkable(const Vector3& normal) const {
    // A little slack, so a slope of exactly the limit counts as walkable.
    return normal.y >= std::cos(slopeLimit_ * engine::Mathf::Deg2Rad) - 1e-4f;
}

bool CharacterController::cast(const Vector3& feet, const Vector3& direction, float distance, RaycastHit& hit) const {
    Vector3 bottom = feet + Vector3::up() * radius_;
    Vector3 top = feet + Vector3::up() * (height_ - radius_);
    return engine::PhysicsCasts::CapsuleCast(bottom, top, radius_, direction, hit, distance, collisionMask,
                                             engine::QueryTriggerInteraction::Ignore, &gameObject());
}

bool CharacterController::groundBelowIsWalkable(const Vector3& feet, const RaycastHit& hit) const {
    if (walkable(hit.normal)) return true;
    // The rounded bottom resting on the edge of a step meets it at a slant. It stands there when
    // the ground straight below the body is walkable and the edge is no higher above that ground
    // than a step: it is on its way up (or down) a step it may climb.
    RaycastHit below;
    Vector3 centre = feet + Vector3::up() * radius_;
    if (!engine::PhysicsCasts::RaycastIgnoring(&gameObject(), centre, -Vector3::up(), below,
                                               radius_ + stepOffset_ + 2 * skinWidth_, collisionMask))
        return false;
    return walkable(below.normal) && hit.point.y - below.point.y <= stepOffset_ + skinWidth_;
}

Vector3 CharacterController::slide(Vector3 feet, Vector3 motion, bool steepIsWall, int& flags) const {
    const Vector3 intended = motion;
    for (int i = 0; i < kSlideIterations; ++i) {
        float length = motion.magnitude();
        if (length < kMinimumMove) break;
        Vector3 direction = motion / length;
        RaycastHit hit;
        if (!cast(feet, direction, length + skinWidth_, hit)) {
            feet += motion;
            break;
        }
        float travel = std::clamp(hit.distance - skinWidth_, 0.0f, length);
        feet += direction * travel;
        Vector3 rest = direction * (length - travel);
        Vector3 normal = hit.normal;
        if (normal.y > 0.1f && walkable(normal))
            flags |= kCollidedBelow;
        else if (normal.y < -0.1f)
            flags |= kCollidedAbove;
        else
            flags |= kCollidedSides;
        if (steepIsWall && !walkable(normal)) {
            // Too steep to walk: it stops the character like an upright wall, it never lifts it.
            normal = Vector3{normal.x, 0, normal.z}.normalized();
            if (normal == Vector3::zero()) break;
        }
        rest -= normal * Vector3::Dot(rest, normal);
        // Sliding must never turn the character back against where it was going (corners).
        if (Vector3::Dot(rest, intended) <= 0) break;
        motion = rest;
    }
    return feet;
}

CharacterController::Landing CharacterController::down(Vector3 feet, float fall, float snap, int& flags) const {
    Landing out{feet};
    float reach = fall + snap;
    if (reach <= 0) return out;
    RaycastHit hit;
    if (!cast(feet, -Vector3::up(), reach + skinWidth_, hit)) {
        out.feet.y -= fall;
        return out;
    }
    float travel = std::clamp(hit.distance - skinWidth_, 0.0f, reach);
    flags |= kCollidedBelow;
    Vector3 landed = feet - Vector3::up() * travel;
    if (groundBelowIsWalkable(landed, hit)) {
        out.feet = landed;
        out.grounded = true;
        out.normal = hit.normal;
        return out;
    }
    // Steep ground: no snapping onto it; what is left of the fall slides down along it.
    float drop = std::min(travel, fall);
    out.feet.y -= drop;
    out.normal = hit.normal;
    float rest = fall - drop;
    if (rest > kMinimumMove) {
        Vector3 along = Vector3{0, -rest, 0};
        along -= hit.normal * Vector3::Dot(along, hit.normal);
        out.feet = slide(out.feet, along, /*steepIsWall=*/false, flags);
    }
    return out;
}

int CharacterController::Move(const Vector3& motion) {
    if (!finite(motion)) {
        engine::Debug::LogError("CharacterController of '" + gameObject().name + "': Move refused a non-finite motion");
        return kCollidedNone;
    }
    const Vector3 start = transform().position();
    const Vector3 flat{motion.x, 0, motion.z};
    const float rise = std::max(motion.y, 0.0f);
    const float fall = std::max(-motion.y, 0.0f);

    Landing result;
    int flags = kCollidedNone;
    bool moved = false;
    const bool walking = grounded_ && rise == 0 && flat.sqrMagnitude() > kMinimumMove * kMinimumMove;
    if (walking) {
        // Open ground ahead (the common case): one sweep along, one down to the ground.
        float length = flat.magnitude();
        RaycastHit ahead;
        if (!cast(start, flat / length, length + skinWidth_, ahead)) {
            result = down(start + flat, fall, stepOffset_, flags);
            moved = true;
        }
    }
    if (!moved && walking && stepOffset_ > 0) {
        // Lift by the step offset (less under a low ceiling), move, set down: climbs steps.
        int stepFlags = kCollidedNone;
        float lift = stepOffset_;
        RaycastHit ceiling;
        if (cast(start, Vector3::up(), lift + skinWidth_, ceiling)) lift = std::max(0.0f, ceiling.distance - skinWidth_);
        Vector3 lifted = slide(start + Vector3::up() * lift, flat, /*steepIsWall=*/true, stepFlags);
        Landing stepped = down(lifted, lift + fall, stepOffset_, stepFlags);
        // Ending higher on ground too steep to walk means the lift climbed a slope: take it back.
        if (stepped.grounded || stepped.feet.y <= start.y + kMinimumMove) {
            result = stepped;
            flags = stepFlags;
            moved = true;
        }
    }
    if (!moved) {
        Vector3 p = slide(start, flat, /*steepIsWall=*/true, flags);
        if (rise > 0) p = slide(p, Vector3{0, rise, 0}, /*steepIsWall=*/false, flags);
        result = down(p, fall, grounded_ && rise == 0 ? stepOffset_ : 0.0f, flags);
    }

    transform().SetPosition(result.feet);
    grounded_ = result.grounded;
    groundNormal_ = result.grounded ? result.normal : Vector3::up();
    flags_ = flags;
    float dt = engine::Time::deltaTime;
    velocity_ = dt > 0 ? (result.feet - start) / dt : Vector3::zero();
    return flags;
}

}  // namespace packages
