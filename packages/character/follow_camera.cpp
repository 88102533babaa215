// FollowCamera: heading, easing and wall test of the walking view.
#include "packages/character/follow_camera.h"

#include <algorithm>
#include <cmath>

#include "engine/game_object.h"
#include "engine/physics/shape_casts.h"
#include "engine/time.h"

namespace packages {

using engine::Vector3;

namespace {

// The heading of a facing, degrees about up; `fallback` for a facing straight up or down.
float headingOf(const Vector3& forward, float fallback) {
    if (forward.x * forward.x + forward.z * forward.z < 1e-8f) return fallback;
    return std::atan2(forward.x, forward.z) * engine::Mathf::Rad2Deg;
}

// Shortest signed turn from `from` to `to`, degrees -180..180.
float deltaAngle(float from, float to) {
    float d = std::fmod(to - from, 360.0f);
    if (d > 180) d -= 360;
    if (d < -180) d += 360;
    return d;
}

// The part of the way an exponential ease covers in `dt` seconds at `rate` per second.
float easeStep(float rate, float dt) { return rate > 0 ? 1 - std::exp(-rate * dt) : 1.0f; }

}  // namespace

Vector3 FollowCamera::goal(float yaw, bool& blocked) const {
    Vector3 feet = target->transform().position();
    Vector3 back = engine::Quaternion::Euler(0, yaw, 0) * Vector3{0, 0, -distance};
    Vector3 wanted = feet + back + Vector3{0, height, 0};
    Vector3 look = feet + Vector3{0, lookHeight, 0};
    // The view must not pass through walls or terrain: stop short of whatever is in between.
    Vector3 ray = wanted - look;
    float length = ray.magnitude();
    engine::RaycastHit hit;
    blocked = false;
    if (length > 1e-4f &&
        engine::PhysicsCasts::RaycastIgnoring(target.get(), look, ray, hit, length + wallMargin, obstacleMask))
    {
        wanted = look + ray * (std::max(0.0f, hit.distance - wallMargin) / length);
        blocked = true;
    }
    return wanted;
}

void FollowCamera::place(const Vector3& position) {
    Vector3 look = target->transform().position() + Vector3{0, lookHeight, 0};
    transform().SetPosition(position);
    transform().LookAt(look);
}

void FollowCamera::Snap() {
    if (!target) return;
    yaw_ = headingOf(target->transform().forward(), yaw_);
    bool blocked;
    place(goal(yaw_, blocked));
    placed_ = true;
}

void FollowCamera::LateUpdate() {
    if (!target) return;
    if (!placed_) {
        Snap();
        return;
    }
    float dt = engine::Time::deltaTime;
    if (!(dt > 0)) return;
    float facing = headingOf(target->transform().forward(), yaw_);
    if (turnRate > 0) yaw_ += deltaAngle(yaw_, facing) * easeStep(turnRate, dt);
    Vector3 now = transform().position();
    bool blocked;
    Vector3 wanted = goal(yaw_, blocked);
    // Easing in from behind a wall would show the wall's inside: a blocked view jumps in front of it.
    place(blocked ? wanted : now + (wanted - now) * easeStep(followRate, dt));
}

}  // namespace packages
