// WaypointMover: walking a path point by point, carrying distance over, facing and ground following.
#include "packages/waypoints/waypoint_mover.h"

#include <cmath>
#include <string>

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/physics/shape_casts.h"
#include "engine/time.h"

namespace packages {

using engine::Vector3;

namespace {

bool finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

void WaypointMover::SetSpeed(float metresPerSecond) {
    // NaN and infinities fail isfinite, so a refused value leaves the old speed in use. Zero
    // passes and holds the mover in place, because Update returns before it moves anything.
    if (!std::isfinite(metresPerSecond) || metresPerSecond < 0) {
        engine::Debug::LogError("WaypointMover of '" + gameObject().name + "': SetSpeed refused " + std::to_string(metresPerSecond) +
                                " (0 or more metres per second)");
        return;
    }
    speed_ = metresPerSecond;
}

void WaypointMover::SetPath(engine::GameObject& root) {
    if (usesRoot_ && root_.get() == &root) return;  // the path it follows already
    root_ = &root;
    usesRoot_ = true;
    points_.clear();
    newPath();
}

bool WaypointMover::SetPath(std::vector<Vector3> points) {
    // The whole list is checked before a member changes, so a refusal keeps the old path, its
    // target and its progress. An empty list is accepted and counts as no path.
    for (const Vector3& p : points)
        if (!finite(p)) {
            engine::Debug::LogError("WaypointMover of '" + gameObject().name + "': SetPath refused a non-finite point");
            return false;
        }
    root_.reset();
    usesRoot_ = false;
    points_ = std::move(points);
    newPath();
    return true;
}

void WaypointMover::ClearPath() {
    root_.reset();
    usesRoot_ = false;
    points_.clear();
    newPath();
}

void WaypointMover::Restart() { newPath(); }

// Callers replace the path's source first, then call this. The new generation number is how Update
// notices, after onPathEnd, that a listener replaced or restarted the path, even if the point
// count stayed the same.
void WaypointMover::newPath() {
    target_ = 0;
    finished_ = false;
    ++pathGeneration_;
}

bool WaypointMover::hasPath() const { return pointCount() > 0; }

int WaypointMover::pointCount() const {
    if (usesRoot_) return root_ ? root_->transform().childCount() : 0;
    return int(points_.size());
}

Vector3 WaypointMover::Point(int index) const {
    if (usesRoot_) return root_->transform().GetChild(index).position();
    return points_[size_t(index)];
}

// The ray runs groundProbe * 2 + groundOffset + 1 metres: with the defaults it starts 2 m above
// the position, is 5 m long and so reaches 3 m below it. Without a hit the height stays as it was.
void WaypointMover::stickToGround(Vector3& position) const {
    engine::RaycastHit hit;
    Vector3 from = position + Vector3::up() * groundProbe;
    if (engine::PhysicsCasts::RaycastIgnoring(&gameObject(), from, -Vector3::up(), hit, groundProbe * 2 + groundOffset + 1,
                                              groundMask))
        position.y = hit.point.y + groundOffset;
}

void WaypointMover::face(const Vector3& travel, float dt) {
    Vector3 direction = keepUpright ? Vector3{travel.x, 0, travel.z} : travel;
    // Travel shorter than about 0.00001 m has no usable direction, and neither has a purely
    // vertical move when keepUpright drops y; the facing is kept then.
    if (direction.sqrMagnitude() < 1e-10f) return;
    engine::Quaternion want = engine::Quaternion::LookRotation(direction.normalized());
    engine::Quaternion now = transform().rotation();
    transform().SetRotation(turnSpeed > 0 ? engine::Quaternion::RotateTowards(now, want, turnSpeed * dt) : want);
}

void WaypointMover::Update() {
    moving_ = false;
    const int count = pointCount();
    if (count == 0 || finished_) return;
    float dt = engine::Time::deltaTime;
    if (!(dt > 0) || speed_ == 0) return;

    const Vector3 start = transform().position();
    Vector3 position = start;
    // At 1.5 m/s and a 0.1 s frame the budget is 0.15 m: a point 0.05 m away uses up 0.05 and the
    // other 0.10 goes towards the next point.
    float budget = speed_ * dt;
    // A path whose points all coincide would go round for ever in one frame: one lap at most.
    for (int visits = 0; visits <= count && budget > 0; ++visits) {
        Vector3 target = Point(target_);
        Vector3 to = target - position;
        if (followGround) to.y = 0;
        float distance = to.magnitude();
        // The budget is above zero here, so the division never meets a zero distance.
        if (distance > budget) {
            position += to * (budget / distance);
            budget = 0;
            break;
        }
        budget -= distance;
        position = followGround ? Vector3{target.x, position.y, target.z} : target;
        if (target_ + 1 < count) {
            ++target_;
            continue;
        }
        // The last point: report it, then stop or go round.
        if (endMode == PathEnd::Loop)
            target_ = 0;
        else {
            target_ = count;
            finished_ = true;
        }
        if (followGround) stickToGround(position);
        // The position is written before the event, so listeners find the mover standing on the
        // last point.
        transform().SetPosition(position);
        if (faceTravel) face(position - start, dt);
        moving_ = true;
        uint64_t generation = pathGeneration_;
        onPathEnd.Invoke();
        // A listener may have destroyed the mover or given it a new path; a loop goes on with
        // what is left of the frame's distance.
        if (!alive() || generation != pathGeneration_ || finished_ || pointCount() != count) return;
        // Read again because a listener may have moved the object.
        position = transform().position();
    }
    if (followGround) stickToGround(position);
    transform().SetPosition(position);
    if (faceTravel) face(position - start, dt);
    moving_ = position != start;
}

}  // namespace packages
