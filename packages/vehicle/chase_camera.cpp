// ChaseCamera: the follow spot behind the target, smoothed per second and kept clear of static ground.
#include "packages/vehicle/chase_camera.h"

#include <algorithm>
#include <cmath>

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/physics/physics.h"
#include "engine/physics/shape_casts.h"
#include "engine/time.h"

namespace packages {

namespace {

// Degrees about up of a direction's horizontal part (0 along +z, 90 along +x).
float headingOf(const engine::Vector3& forward) { return std::atan2(forward.x, forward.z) * engine::Mathf::Rad2Deg; }

// -180..180
float wrapDegrees(float d) {
    d = std::fmod(d + 180.0f, 360.0f);
    if (d < 0) d += 360.0f;
    return d - 180.0f;
}

bool finite(float v) { return std::isfinite(v); }

}  // namespace

void ChaseCamera::Apply(float distanceMetres, float heightMetres, float pitchDegrees) {
    if (!finite(distanceMetres) || !finite(heightMetres) || !finite(pitchDegrees)) {
        engine::Debug::LogError("ChaseCamera of '" + gameObject().name + "': Apply refused a non-finite value");
        return;
    }
    distance = std::max(0.0f, distanceMetres);
    height = heightMetres;
    pitch = pitchDegrees;
}

void ChaseCamera::SetTarget(engine::GameObject* target) {
    target_ = target;
    snapNext_ = target != nullptr;
}

void ChaseCamera::Snap() {
    if (target_) follow(0, true);
}

void ChaseCamera::LateUpdate() {
    if (!target_) return;
    follow(engine::Time::deltaTime, snapNext_);
    snapNext_ = false;
}

engine::Vector3 ChaseCamera::unblocked(const engine::Vector3& from, const engine::Vector3& to) const {
    engine::Vector3 out = to;
    engine::Vector3 line = to - from;
    float length = line.magnitude();
    engine::RaycastHit hit;
    // Only static colliders count: the truck, its load and anything loose along the line neither
    // push the camera nor hide the ground or a wall behind them from it.
    // Static scenery or ground between the target and the spot: come in front of it.
    if (length > 1e-3f && engine::PhysicsCasts::RaycastStatic(from, line, hit, length + clearance))
        out = from + line * (std::max(0.0f, hit.distance - clearance) / length);
    // Never lower than the clearance above the ground under the camera.
    const float above = 2.0f;
    if (engine::PhysicsCasts::RaycastStatic(out + engine::Vector3{0, above, 0}, {0, -1, 0}, hit, above + clearance))
        out.y = std::max(out.y, hit.point.y + clearance);
    return out;
}

void ChaseCamera::follow(float seconds, bool snap) {
    engine::Transform& target = target_->transform();
    const engine::Vector3 pivot = target.position();
    engine::Vector3 forward = target.forward();
    const float wanted = std::fabs(forward.x) + std::fabs(forward.z) > 1e-4f ? headingOf(forward) : heading_;
    if (snap) {
        heading_ = wanted;
    } else {
        heading_ = wrapDegrees(heading_ + wrapDegrees(wanted - heading_) * (1.0f - std::exp(-turnRate * seconds)));
    }
    const engine::Quaternion yaw = engine::Quaternion::Euler(0, heading_, 0);
    const engine::Vector3 spot = pivot + yaw * engine::Vector3{0, height, -distance};
    if (snap) {
        position_ = spot;
    } else {
        position_ = position_ + (spot - position_) * (1.0f - std::exp(-followRate * seconds));
    }
    position_ = unblocked(pivot + engine::Vector3{0, height, 0}, position_);
    transform().SetPositionAndRotation(position_, engine::Quaternion::Euler(pitch, heading_, 0));
}

}  // namespace packages
