// Heightfield: a grid of terrain heights that meshes and colliders share by reference.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

// Laid out as the physics terrain (engine/physics/heightfield_terrain.h) lays out its grid, so the
// ground drawn is the ground driven on: `columns` × `rows` heights `spacing` metres apart, grid
// point (0, 0) at the owning object's position, columns along +x, rows along +z, the height at
// column c, row r is heights[r * columns + c] metres above the object; each cell is split into two
// triangles along the diagonal from (c + 1, r) to (c, r + 1). The object's rotation and scale are
// not applied: terrain lies flat in world space.
// What the ground at a grid point is, so the road a level lays out is the road a player sees.
enum class GroundKind : std::uint8_t { Grass, Road, Mud, Rock };

struct Heightfield {
    int columns = 0;
    int rows = 0;
    float spacing = 1.0f;  // metres between neighbouring points
    std::vector<float> heights;  // rows * columns
    // Optional, in the order of `heights`: empty (or of another size) leaves the look to the
    // renderer, which then colours the ground by its slope and height.
    std::vector<GroundKind> ground = {};  // (initialised, so brace lists that stop at `heights` stay warning-free)

    bool valid() const { return columns >= 2 && rows >= 2 && spacing > 0 && heights.size() == size_t(columns) * size_t(rows); }
    float width() const { return float(columns - 1) * spacing; }  // metres along x
    float depth() const { return float(rows - 1) * spacing; }     // metres along z
    float At(int column, int row) const { return heights[size_t(row) * size_t(columns) + size_t(column)]; }
    bool hasGround() const { return ground.size() == heights.size(); }
};

}  // namespace engine
