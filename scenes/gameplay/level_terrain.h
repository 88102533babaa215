// LevelTerrain: a level's ground generated from its seed, with the road carved along the route.
#pragma once

#include <memory>
#include <vector>

#include "engine/heightfield.h"
#include "engine/math.h"
#include "scenes/gameplay/level_content.h"
#include "scenes/gameplay/road_path.h"

namespace scenes {

// The hills are a few octaves of value noise from the seed. The road follows the route's curve:
// its height is the hills' height along it, smoothed and then held to the level's steepest grade,
// flat across its whole width, and level for a truck's length around the start, the pick-up
// point and the finish (a truck waiting there does not roll). Beside the road the ground blends
// back into the hills over the shoulder.
// Height of `field` (its grid point (0, 0) at `origin`) at world (x, z), exactly as the physics
// terrain's triangles give it; the nearest edge value outside the grid.
float SampleHeight(const engine::Heightfield& field, const engine::Vector3& origin, float x, float z);

class LevelTerrain {
public:
    // Level stretches of road: metres either side of the start, the pick-up point and the finish.
    static constexpr float kLevelStretch = 14.0f;

    explicit LevelTerrain(const LevelDef& level);

    std::shared_ptr<const engine::Heightfield> heightfield() const { return field_; }
    // World position of grid point (0, 0): the terrain object's position.
    engine::Vector3 origin() const { return origin_; }
    const RoadPath& road() const { return road_; }
    float roadHalfWidth() const { return halfWidth_; }

    // Ground height at world (x, z), exactly as the physics terrain's triangles give it; the
    // nearest edge value outside the grid.
    float HeightAt(float x, float z) const;
    // The road's surface height `along` metres from the start.
    float RoadHeightAt(float along) const;
    // A point on the road surface, `side` metres right of the centre.
    engine::Vector3 RoadPoint(float along, float side = 0) const;
    // The rotation of a truck standing on the road there, facing along it (yaw only: the road is
    // flat across, and level at the places trucks stand still).
    engine::Quaternion RoadRotation(float along) const;

private:
    float natural(float x, float z) const;
    void carveRoad(const LevelDef& level);

    TerrainDef def_;
    RoadPath road_;
    std::vector<float> roadHeight_;  // per road sample
    float halfWidth_ = 4;
    engine::Vector3 origin_;
    std::shared_ptr<engine::Heightfield> field_;
};

}  // namespace scenes
