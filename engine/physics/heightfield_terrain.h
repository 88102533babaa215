// HeightfieldTerrain: static ground from a grid of heights, with direct height and normal sampling.
#pragma once

#include <memory>
#include <vector>

#include "engine/heightfield.h"
#include "engine/physics/collider.h"

namespace engine {

// Static ground from the shared samples of an engine::Heightfield (the terrain mesh may hold the
// same ones, laid out alike): `columns` × `rows` heights (metres) `spacing` metres apart, grid
// point (0, 0) at the object's position, columns along +x, rows along +z, the height at column c,
// row r is heights[r * columns + c] above the object's y. Each cell is split into two triangles
// along the diagonal from (c + 1, r) to (c, r + 1). The object's rotation and scale are not
// applied: terrain lies flat in world space. Static only.
class HeightfieldTerrain final : public Collider {
public:
    // Refuses (one line, the grid unchanged) samples that are null, fewer than 2 × 2 points, a
    // height count that does not match, a spacing that is not above zero, or a non-finite value.
    bool SetHeightfield(std::shared_ptr<const Heightfield> samples);
    // The same from loose values.
    bool SetHeights(int columns, int rows, float spacing, std::vector<float> heights);

    const std::shared_ptr<const Heightfield>& heightfield() const { return samples_; }
    int columns() const { return samples_ ? samples_->columns : 0; }
    int rows() const { return samples_ ? samples_->rows : 0; }

    // World height of the surface and its unit up-facing normal at world (x, z); false outside the
    // grid. A few multiplications: cheap enough for every wheel every step.
    bool SampleHeight(float x, float z, float& height, Vector3* normal = nullptr) const;

    std::unique_ptr<physics_detail::Shape> BuildShape(const Vector3& scale) const override;
    bool concave() const override { return true; }

private:
    std::shared_ptr<const Heightfield> samples_;
};

}  // namespace engine
