// WaypointMover: moves its object along a path of points at a speed, facing where it goes.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/physics/physics.h"
#include "engine/ref.h"
#include "engine/ui/unity_event.h"

namespace engine {
class GameObject;
}

namespace packages {

// What the mover does at the last point.
enum class PathEnd {
    Stop,  // stays there; onPathEnd runs once
    Loop,  // goes on to the first point and round again; onPathEnd runs each time it reaches the last
};

// A path is either an object whose children are the points, in child order, read where they are
// each frame (a path under a truck moves with the truck), or a list of world positions. The mover
// walks from where it stands to the path's first point, then from point to point, at `speed` m/s
// of game time (a time scale of 0 stops it); distance left over when it reaches a point is carried
// on towards the next, so a path of length L takes L / speed seconds to the frame.
//
// Replacing the path while it runs: the mover heads straight from where it is to the new path's
// first point and follows the new path from there; an end not yet reached on the old path is never
// reported. (The first point, not the nearest: a path into a truck starts at its ramp, and cutting
// in at the nearest point would walk through the truck's side.) Setting the object path it already
// follows changes nothing, so a scene that hands out its paths again on every enable does not send
// walkers back.
//
// With `followGround` the mover keeps `groundOffset` metres above whatever solid lies under it
// (a ray from `groundProbe` metres above), and distances are measured along the ground plan.
class WaypointMover : public engine::Component {
public:
    // Metres per second, 0 or more; 1.5 by default (a walking animal). Non-finite is refused.
    float speed() const { return speed_; }
    void SetSpeed(float metresPerSecond);
    PathEnd endMode = PathEnd::Stop;
    // Turn to face the direction of travel.
    bool faceTravel = true;
    // Degrees per second of turning towards the travel direction; 0 faces it at once.
    float turnSpeed = 0.0f;
    // Turn about the up axis only, so a figure stays upright on a path that climbs.
    bool keepUpright = true;
    bool followGround = false;
    float groundOffset = 0.0f;  // metres above the ground
    float groundProbe = 2.0f;   // metres above the mover where the ground ray starts
    int groundMask = engine::Physics::kDefaultRaycastLayers;

    // Runs when the mover reaches the path's last point (see PathEnd).
    engine::UnityEvent onPathEnd;

    // The children of `root` are the points. An object with no children is an empty path.
    void SetPath(engine::GameObject& root);
    // World positions; a non-finite point is refused with one error line and the path stays.
    bool SetPath(std::vector<engine::Vector3> points);
    // Stops where it is.
    void ClearPath();
    // Back to the path's first point, from where it stands, as if the path were new.
    void Restart();

    bool hasPath() const;
    int pointCount() const;
    // World position of point `index` (0..pointCount()-1).
    engine::Vector3 Point(int index) const;
    // The point it walks towards; pointCount() once it stopped at the end.
    int targetIndex() const { return target_; }
    // Stopped at the last point (PathEnd::Stop).
    bool finished() const { return finished_; }
    // It moved in the last frame.
    bool moving() const { return moving_; }
    // The object path it follows, or null for a list of points or no path.
    engine::GameObject* pathObject() const { return root_.get(); }

    void Update() override;

private:
    void newPath();
    void face(const engine::Vector3& travel, float dt);
    void stickToGround(engine::Vector3& position) const;

    float speed_ = 1.5f;
    engine::Ref<engine::GameObject> root_;  // object path, or absent
    std::vector<engine::Vector3> points_;   // list path, when root_ was never set
    bool usesRoot_ = false;
    int target_ = 0;
    bool finished_ = false;
    bool moving_ = false;
    uint64_t pathGeneration_ = 0;  // changes with every new path, so a listener's SetPath is seen
};

}  // namespace packages
