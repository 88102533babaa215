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

bool HeightfieldTerrain::SetHeights(int columns, int rows, float spacing, std::vector<float> heights) {
    auto fail = [&](const std::string& why) {
        Debug::LogError("HeightfieldTerrain of '" + gameObject().name + "' refused " + why);
        return false;
    };
    if (columns < 2 || rows < 2) return fail("a grid of " + std::to_string(columns) + " x " + std::to_string(rows) + " points (2 x 2 at least)");
    if (heights.size() != size_t(columns) * size_t(rows))
        return fail(std::to_string(heights.size()) + " heights for " + std::to_string(columns) + " x " + std::to_string(rows) + " points");
    if (!Finite(spacing) || spacing <= 0) return fail("the spacing " + std::to_string(spacing) + " (metres, above zero)");
    for (float h : heights)
        if (!Finite(h)) return fail("a non-finite height");
    columns_ = columns;
    rows_ = rows;
    spacing_ = spacing;
    heights_ = std::move(heights);
    changed();
    return true;
}

bool HeightfieldTerrain::SampleHeight(float x, float z, float& height, Vector3* normal) const {
    if (heights_.empty()) return false;
    Vector3 origin = const_cast<HeightfieldTerrain*>(this)->transform().position();
    float gx = (x - origin.x) / spacing_;
    float gz = (z - origin.z) / spacing_;
    if (!(gx >= 0 && gz >= 0 && gx <= float(columns_ - 1) && gz <= float(rows_ - 1))) return false;
    int c = std::min(int(gx), columns_ - 2);
    int r = std::min(int(gz), rows_ - 2);
    float fx = gx - float(c), fz = gz - float(r);
    auto at = [&](int cc, int rr) { return heights_[size_t(rr) * size_t(columns_) + size_t(cc)]; };
    float h00 = at(c, r), h10 = at(c + 1, r), h01 = at(c, r + 1), h11 = at(c + 1, r + 1);
    // The same split as the collision shape: the diagonal from (c + 1, r) to (c, r + 1).
    float dx, dz;  // height change per grid unit along x and z on this triangle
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
        Vector3 n{-dx / spacing_, 1.0f, -dz / spacing_};
        *normal = n / n.magnitude();
    }
    return true;
}

std::unique_ptr<Shape> HeightfieldTerrain::BuildShape(const Vector3& /*scale*/) const {
    if (heights_.empty()) return nullptr;
    auto s = std::make_unique<Shape>();
    s->heights = heights_;
    auto [low, high] = std::minmax_element(s->heights.begin(), s->heights.end());
    float minimum = *low, maximum = *high;
    auto shape = std::make_unique<btHeightfieldTerrainShape>(columns_, rows_, s->heights.data(), minimum, maximum, 1, false);
    shape->setLocalScaling(btVector3(spacing_, 1, spacing_));
    // Speeds up rays over large grids.
    shape->buildAccelerator();
    // Bullet centres the grid on its bounds; the object's origin is grid point (0, 0) at height 0.
    s->offset.setOrigin(btVector3(btScalar(columns_ - 1) * spacing_ * btScalar(0.5), (minimum + maximum) * btScalar(0.5),
                                  btScalar(rows_ - 1) * spacing_ * btScalar(0.5)));
    s->ignoreRotation = true;
    s->shape = std::move(shape);
    return s;
}

}  // namespace engine
