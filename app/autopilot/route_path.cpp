// RoutePath: projection onto the route, points and directions along it, its turns and slopes.
#include "app/autopilot/route_path.h"

#include <algorithm>
#include <cmath>

namespace autopilot {

namespace {

constexpr float kMinSpacing = 0.05f;  // metres: closer points add nothing but zero-length segments

float groundDistance(const engine::Vector3& a, const engine::Vector3& b) { return std::hypot(b.x - a.x, b.z - a.z); }

engine::Vector3 groundDirection(const engine::Vector3& a, const engine::Vector3& b) {
    const float d = groundDistance(a, b);
    return d > 0 ? engine::Vector3{(b.x - a.x) / d, 0, (b.z - a.z) / d} : engine::Vector3::forward();
}

float heading(const engine::Vector3& direction) { return std::atan2(direction.x, direction.z); }

float wrapAngle(float radians) {
    constexpr float kPi = 3.14159265f;
    while (radians > kPi) radians -= 2 * kPi;
    while (radians < -kPi) radians += 2 * kPi;
    return radians;
}

}  // namespace

RoutePath::RoutePath(const std::vector<engine::Vector3>& points) {
    for (const engine::Vector3& p : points) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) continue;
        if (!points_.empty() && groundDistance(points_.back(), p) < kMinSpacing) continue;
        along_.push_back(points_.empty() ? 0.0f : along_.back() + groundDistance(points_.back(), p));
        points_.push_back(p);
    }
    if (points_.size() < 2) {
        points_.clear();
        along_.clear();
    }
}

int RoutePath::segmentAt(float along) const {
    // The segment whose start is the last point at or before `along`.
    auto it = std::upper_bound(along_.begin(), along_.end(), along);
    int i = int(it - along_.begin()) - 1;
    return std::clamp(i, 0, int(points_.size()) - 2);
}

RoutePath::Projection RoutePath::Project(const engine::Vector3& position, float from, float to) const {
    Projection best;
    if (empty()) return best;
    best.distance = 1e30f;
    const int first = segmentAt(std::max(from, 0.0f));
    const int last = segmentAt(std::min(to, length()));
    for (int i = first; i <= last; ++i) {
        const engine::Vector3& a = points_[size_t(i)];
        const engine::Vector3& b = points_[size_t(i) + 1];
        const float segment = along_[size_t(i) + 1] - along_[size_t(i)];
        const engine::Vector3 d = groundDirection(a, b);
        const float px = position.x - a.x, pz = position.z - a.z;
        const float t = std::clamp(px * d.x + pz * d.z, 0.0f, segment);
        const float nx = a.x + d.x * t, nz = a.z + d.z * t;
        const float distance = std::hypot(position.x - nx, position.z - nz);
        if (distance < best.distance) {
            best.distance = distance;
            best.along = along_[size_t(i)] + t;
            // Right of the direction (d.z, -d.x): +x for a route heading +z.
            best.offset = px * d.z - pz * d.x;
        }
    }
    return best;
}

engine::Vector3 RoutePath::PointAt(float along) const {
    if (empty()) return {};
    const int i = segmentAt(along);
    const engine::Vector3& a = points_[size_t(i)];
    const engine::Vector3& b = points_[size_t(i) + 1];
    const float segment = along_[size_t(i) + 1] - along_[size_t(i)];
    const float t = (along - along_[size_t(i)]) / segment;  // below 0 or above 1 past the ends
    return a + (b - a) * t;
}

engine::Vector3 RoutePath::DirectionAt(float along) const {
    if (empty()) return engine::Vector3::forward();
    const int i = segmentAt(along);
    return groundDirection(points_[size_t(i)], points_[size_t(i) + 1]);
}

float RoutePath::CurvatureAt(float along, float span) const {
    if (empty() || span <= 0) return 0;
    // The turn between the chords to the points `span` behind and ahead: on a circle each chord
    // is off the tangent by half its arc, so the turn over the mean chord is the curvature,
    // however the road was cut into segments.
    const float m = std::clamp(along, 0.0f, length());
    const float a = std::max(m - span, 0.0f), b = std::min(m + span, length());
    if (m - a < 0.5f || b - m < 0.5f) return 0;
    const engine::Vector3 pa = PointAt(a), pm = PointAt(m), pb = PointAt(b);
    const float turn = wrapAngle(heading(groundDirection(pm, pb)) - heading(groundDirection(pa, pm)));
    return std::fabs(turn) / ((b - a) / 2);
}

float RoutePath::GradeAt(float along, float span) const {
    if (empty() || span <= 0) return 0;
    const float a = std::clamp(along, 0.0f, length());
    const float b = std::clamp(along + span, 0.0f, length());
    if (b - a < 0.5f) return 0;
    return (PointAt(b).y - PointAt(a).y) / (b - a);
}

}  // namespace autopilot
