// RoadPath: the spline through the control points, resampled by arc length.
#include "scenes/gameplay/road_path.h"

#include <algorithm>
#include <cmath>

namespace scenes {

namespace {

using engine::Vector2;

// At t = 0 the terms in t vanish and leave p1; at t = 1 the coefficients sum to p2. The curve
// therefore passes through both middle points, while p0 and p3 only shape its tangents there.
Vector2 catmullRom(const Vector2& p0, const Vector2& p1, const Vector2& p2, const Vector2& p3, float t) {
    const float t2 = t * t, t3 = t2 * t;
    auto axis = [&](float a, float b, float c, float d) {
        return 0.5f * (2 * b + (-a + c) * t + (2 * a - 5 * b + 4 * c - d) * t2 + (-a + 3 * b - 3 * c + d) * t3);
    };
    return {axis(p0.x, p1.x, p2.x, p3.x), axis(p0.y, p1.y, p2.y, p3.y)};
}

// A vector too short to have a direction becomes +z, which YawAt turns into a heading of 0, so
// there is no division by zero.
Vector2 normalized(const Vector2& v) {
    const float m = v.magnitude();
    return m > 1e-6f ? v * (1.0f / m) : Vector2{0, 1};
}

}  // namespace

// With fewer than two points the path stays empty with length 0, and the query methods return
// their fallback values.
RoadPath::RoadPath(const std::vector<Vector2>& points) {
    if (points.size() < 2) return;
    // Dense points along the spline first (fine enough that chords follow the curve within
    // millimetres), then even steps of arc length along them.
    std::vector<Vector2> dense;
    std::vector<size_t> controlIndex;  // index in `dense` of each control point
    const size_t n = points.size();
    for (size_t i = 0; i + 1 < n; ++i) {
        // The first and last spans lack an outer neighbour, so the end point itself stands in for
        // it.
        const Vector2& p0 = points[i == 0 ? 0 : i - 1];
        const Vector2& p3 = points[std::min(i + 2, n - 1)];
        const float span = (points[i + 1] - points[i]).magnitude();
        // A 10 m span gets 40 steps; a 0.5 m span would get 2 and is raised to 4.
        const int steps = std::max(4, int(std::ceil(span / 0.25f)));
        controlIndex.push_back(dense.size());
        // Stops short of t = 1, because that point is the next span's first; adding it here would
        // store it twice.
        for (int s = 0; s < steps; ++s) dense.push_back(catmullRom(p0, points[i], points[i + 1], p3, float(s) / float(steps)));
    }
    // The loop records only the start of each span, so the last control point is added here,
    // keeping one index per control point.
    controlIndex.push_back(dense.size());
    dense.push_back(points.back());

    std::vector<float> denseAlong(dense.size(), 0.0f);
    for (size_t i = 1; i < dense.size(); ++i) denseAlong[i] = denseAlong[i - 1] + (dense[i] - dense[i - 1]).magnitude();
    length_ = denseAlong.back();
    for (size_t index : controlIndex) controlAlong_.push_back(denseAlong[index]);

    // A length of 10.4 m gives count 10: samples at 0 to 10 m, then the end point at 10.4 m, hence
    // the reserve of count + 2.
    const int count = int(std::floor(length_ / kSampleSpacing));
    samples_.reserve(size_t(count) + 2);
    // Carries over between samples, since s only grows; the search bound below keeps j + 1 a valid
    // index.
    size_t j = 0;
    for (int k = 0; k <= count; ++k) {
        const float s = float(k) * kSampleSpacing;
        while (j + 2 < dense.size() && denseAlong[j + 1] < s) ++j;
        const float seg = denseAlong[j + 1] - denseAlong[j];
        const float t = seg > 1e-6f ? (s - denseAlong[j]) / seg : 0.0f;
        samples_.push_back(dense[j] + (dense[j + 1] - dense[j]) * std::clamp(t, 0.0f, 1.0f));
    }
    // The last sample is the route's end itself, even when it is closer than a full step.
    if (length_ - float(count) * kSampleSpacing > 1e-3f) samples_.push_back(points.back());
}

Vector2 RoadPath::PointAt(float along) const {
    if (samples_.empty()) return {};
    const float s = std::clamp(along, 0.0f, length_);
    const size_t i = std::min(size_t(s / kSampleSpacing), samples_.size() - 1);
    if (i + 1 >= samples_.size()) return samples_.back();
    const float segStart = float(i) * kSampleSpacing;
    // The last segment may be shorter than the spacing. With a length of 10.4 m, PointAt(10.2)
    // takes i = 10, a segment of 0.4 m and t = 0.5.
    const float segLength = (i + 2 == samples_.size()) ? length_ - segStart : kSampleSpacing;
    const float t = segLength > 1e-6f ? (s - segStart) / segLength : 0.0f;
    return samples_[i] + (samples_[i + 1] - samples_[i]) * std::clamp(t, 0.0f, 1.0f);
}

Vector2 RoadPath::DirectionAt(float along) const {
    if (samples_.size() < 2) return {0, 1};
    // Over two metres: smooth enough for a heading, local enough for a bend.
    const float a = std::clamp(along - 1.0f, 0.0f, length_), b = std::clamp(along + 1.0f, 0.0f, length_);
    // At either end of the route clamping shortens the chord, so at 0 it runs from 0 to 1 m.
    return normalized(PointAt(b) - PointAt(a));
}

// A negative side lies to the left.
Vector2 RoadPath::OffsetAt(float along, float side) const {
    const Vector2 d = DirectionAt(along);
    const Vector2 right{d.y, -d.x};  // looking along +z, right is +x
    return PointAt(along) + right * side;
}

float RoadPath::YawAt(float along) const {
    const Vector2 d = DirectionAt(along);
    // x comes first so that the angle is measured from +z towards +x: {1, 0} gives 90. Results lie
    // within -180 to 180, so a heading can jump between those ends.
    return std::atan2(d.x, d.y) * engine::Mathf::Rad2Deg;
}

float RoadPath::MinimumRadius(float window) const {
    float smallest = 1e9f;
    // Half the window in samples: 6 m gives 3, so each circle goes through points three samples
    // apart.
    const int step = std::max(1, int(std::round(window / kSampleSpacing / 2)));
    // Starting at step keeps the unsigned i - step from wrapping. A route too short for one triple
    // returns 1e9, as a straight one does.
    for (size_t i = size_t(step); i + size_t(step) < samples_.size(); ++i) {
        const Vector2 a = samples_[i - size_t(step)], b = samples_[i], c = samples_[i + size_t(step)];
        // Circumradius of the three points: |ab||bc||ca| / (2 |cross|).
        const float cross = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
        // Nearly collinear points have no usable circle, and dividing by their cross product would
        // blow up.
        if (std::fabs(cross) < 1e-6f) continue;
        const float r = (b - a).magnitude() * (c - b).magnitude() * (a - c).magnitude() / (2 * std::fabs(cross));
        smallest = std::min(smallest, r);
    }
    return smallest;
}

// The strict comparison keeps the earlier point on a tie; without control points the result is
// still 0.
int RoadPath::ControlPointNear(float along) const {
    int best = 0;
    for (size_t i = 0; i < controlAlong_.size(); ++i)
        if (std::fabs(controlAlong_[i] - along) < std::fabs(controlAlong_[size_t(best)] - along)) best = int(i);
    return best;
}

}  // namespace scenes
