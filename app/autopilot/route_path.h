// RoutePath: a level route's polyline measured along its length, for following it on the ground.
#pragma once

#include <vector>

#include "engine/math.h"

namespace autopilot {

// Distances are metres along the route measured on the ground (x and z): a driver follows the
// road's line, and the height only matters for how steep it is.
class RoutePath {
public:
    RoutePath() = default;
    // Points closer than a few centimetres to the one before are dropped; fewer than two points
    // left make an empty path.
    explicit RoutePath(const std::vector<engine::Vector3>& points);

    bool empty() const { return points_.size() < 2; }
    float length() const { return along_.empty() ? 0.0f : along_.back(); }
    const std::vector<engine::Vector3>& points() const { return points_; }

    // Where `position` is along the route: the nearest point of the segments that lie between
    // `from` and `to` metres along it (the whole route by default). A road that loops back past
    // itself is then never mistaken for the part a driver has already passed.
    struct Projection {
        float along = 0;    // metres from the start
        float offset = 0;   // metres on the ground from the route's line, positive to its right
        float distance = 0; // metres on the ground to that nearest point
    };
    Projection Project(const engine::Vector3& position, float from = -1e30f, float to = 1e30f) const;

    // The point `along` metres from the start; beyond either end it goes on along the end's
    // direction, so a driver aiming past the finish still aims straight through it.
    engine::Vector3 PointAt(float along) const;
    // The ground direction of the route at `along` (unit, y = 0).
    engine::Vector3 DirectionAt(float along) const;
    // How sharply the route turns around `along`: radians of heading change per metre, averaged
    // over `span` metres either side. 0 on a straight.
    float CurvatureAt(float along, float span = 4.0f) const;
    // Rise over ground run between `along` and `along + span` (negative downhill).
    float GradeAt(float along, float span = 8.0f) const;

private:
    int segmentAt(float along) const;

    std::vector<engine::Vector3> points_;
    std::vector<float> along_;  // metres from the start to each point
};

}  // namespace autopilot
