// RoadPath: a level's road centre line, a smooth curve through the route's control points, by arc length.
#pragma once

#include <vector>

#include "engine/math.h"

namespace scenes {

// The curve is a Catmull-Rom spline through every control point (x, z), resampled every
// kSampleSpacing metres of arc length, so "metres along the route" means the same on every level.
class RoadPath {
public:
    static constexpr float kSampleSpacing = 1.0f;  // metres

    RoadPath() = default;
    explicit RoadPath(const std::vector<engine::Vector2>& controlPoints);

    float length() const { return length_; }  // metres
    const std::vector<engine::Vector2>& samples() const { return samples_; }

    // The centre point and the unit direction of travel `along` metres from the start (clamped
    // to the curve).
    engine::Vector2 PointAt(float along) const;
    engine::Vector2 DirectionAt(float along) const;
    // The point `side` metres to the right of the centre (looking along the road).
    engine::Vector2 OffsetAt(float along, float side) const;
    // Heading in degrees about up (0 along +z, 90 along +x), as Quaternion::Euler(0, yaw, 0) turns.
    float YawAt(float along) const;

    // The smallest turning radius of the centre line, metres, measured over `window` metres.
    float MinimumRadius(float window = 6.0f) const;
    // The control point nearest to `along` metres (for error messages).
    int ControlPointNear(float along) const;

private:
    std::vector<engine::Vector2> samples_;
    std::vector<float> controlAlong_;  // metres along the curve of each control point
    float length_ = 0;
};

}  // namespace scenes
