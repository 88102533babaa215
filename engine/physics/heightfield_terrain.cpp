// HeightfieldTerrain: the height grid, its Bullet shape and direct height sampling.
#include "engine/physics/heightfield_terrain.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/physics/bullet_world.h"

namespace engine {

using namespace physics_detail;

bool HeightfieldTerrain::SetHeightfield(std::shared_ptr<const Heightfield> samples) {
    auto fail = [&](const std::string& why) {
        Debug::LogError("HeightfieldTerrain of '" + gameObject().name + "' refused " + why);
        return false;
    };
    if (!samples) return fail("an empty grid");
    const Heightfield& g = *samples;
    if (g.columns < 2 || g.rows < 2) return fail("a grid of " + std::to_string(g.columns) + " x " + std::to_string(g.rows) + " points (2 x 2 at least)");
    if (g.heights.size() != size_t(g.columns) * size_t(g.rows))
        return fail(std::to_string(g.heights.size()) + " heights for " + std::to_string(g.columns) + " x " + std::to_string(g.rows) + " points");
    if (!Finite(g.spacing) || g.spacing <= 0) return fail("the spacing " + std::to_string(g.spacing) + " (metres, above zero)");
    for (float h : g.heights)
        if (!Finite(h)) return fail("a non-finite height");
    samples_ = std::move(samples);
    changed();
    return true;
}

bool HeightfieldTerrain::SetHeights(int columns, int rows, float spacing, std::vector<float> heights) {
    auto samples = std::make_shared<Heightfield>();
    samples->columns = columns;
    samples->rows = rows;
    samples->spacing = spacing;
    samples->heights = std::move(heights);
    return SetHeightfield(std::move(samples));
}

bool HeightfieldTerrain::SampleHeight(float x, float z, float& height, Vector3* normal) const {
    if (!samples_) return false;
    const Heightfield& g = *samples_;
    Vector3 origin = const_cast<HeightfieldTerrain*>(this)->transform().position();
    float gx = (x - origin.x) / g.spacing;
    float gz = (z - origin.z) / g.spacing;
    if (!(gx >= 0 && gz >= 0 && gx <= float(g.columns - 1) && gz <= float(g.rows - 1))) return false;
    int c = std::min(int(gx), g.columns - 2);
    int r = std::min(int(gz), g.rows - 2);
    float fx = gx - float(c), fz = gz - float(r);
    float h00 = g.At(c, r), h10 = g.At(c + 1, r), h01 = g.At(c, r + 1), h11 = g.At(c + 1, r + 1);
    // The same split as the collision shape: the diagonal from (c + 1, r) to (c, r + 1).
    float dx, dz;  // height change per grid step along x and z on this triangle
    if (fx + fz <= 1) {
        dx = h10 - h00;
        dz = h01 - h00;
        height = h00 + fx * dx + fz * dz;
    } else {
        dx = h11 - h01;
        dz = h11 - h10;
        height = h11 - (1 - fx) * dx - (1 - fz) * dz;
    }
    height += origin.y;
    if (normal) {
        Vector3 n{-dx / g.spacing, 1.0f, -dz / g.spacing};
        *normal = n / n.magnitude();
    }
    return true;
}

std::unique_ptr<Shape> HeightfieldTerrain::BuildShape(const Vector3& /*scale*/) const {
    if (!samples_) return nullptr;
    const Heightfield& g = *samples_;
    auto s = std::make_unique<Shape>();
    s->heightfield = samples_;  // the shape reads these samples; kept alive with it
    auto [low, high] = std::minmax_element(g.heights.begin(), g.heights.end());
    float minimum = *low, maximum = *high;
    auto shape = std::make_unique<btHeightfieldTerrainShape>(g.columns, g.rows, g.heights.data(), minimum, maximum, 1, false);
    shape->setLocalScaling(btVector3(g.spacing, 1, g.spacing));
    // Speeds up rays over large grids.
    shape->buildAccelerator();
    // Bullet centres the grid on its bounds; the object's origin is grid point (0, 0) at height 0.
    s->offset.setOrigin(btVector3(btScalar(g.width()) * btScalar(0.5), (minimum + maximum) * btScalar(0.5), btScalar(g.depth()) * btScalar(0.5)));
    s->ignoreRotation = true;
    s->shape = std::move(shape);
    return s;
}

}  // namespace engine
