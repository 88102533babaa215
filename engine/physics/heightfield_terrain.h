// HeightfieldTerrain: static ground from a grid of heights, with direct height and normal sampling.
#pragma once

#include <vector>

#include "engine/physics/collider.h"

namespace engine {

// A grid of `columns` × `rows` heights (metres) spaced `spacing` metres apart. Grid point (0, 0)
// sits at the object's position; columns run along +x, rows along +z; height h at column c, row r
// is heights[r * columns + c] and lies at object y + h. Each cell is split into two triangles
// along the diagonal from (c + 1, r) to (c, r + 1). The object's rotation and scale are not applied
// to the grid: terrain lies flat in world space. Static only.
class HeightfieldTerrain final : public Collider {
public:
    // Refuses (one line, grid unchanged) fewer than 2 × 2 points, a height count that does not
    // match, a spacing that is not above zero, or a non-finite value.
    bool SetHeights(int columns, int rows, float spacing, std::vector<float> heights);

    int columns() const { return columns_; }
    int rows() const { return rows_; }
    float spacing() const { return spacing_; }
    const std::vector<float>& heights() const { return heights_; }

    // World height of the surface and its unit up-facing normal at world (x, z); false outside the
    // grid. A few multiplications: cheap enough for every wheel every step.
    bool SampleHeight(float x, float z, float& height, Vector3* normal = nullptr) const;

    std::unique_ptr<physics_detail::Shape> BuildShape(const Vector3& scale) const override;
    bool concave() const override { return true; }

private:
    int columns_ = 0;
    int rows_ = 0;
    float spacing_ = 1.0f;
    std::vector<float> heights_;
};

}  // namespace engine
