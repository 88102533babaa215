// Heightfield: a grid of terrain heights that meshes and colliders share by reference.
#pragma once

#include <vector>

namespace engine {

// `columns` samples along x by `rows` along z, `cellSize` metres apart, centred on the owning
// object's origin in x and z; heights are metres above that origin, row by row (z), each row
// from -x to +x.
struct Heightfield {
    int columns = 0;
    int rows = 0;
    float cellSize = 1.0f;
    std::vector<float> heights;  // rows * columns

    bool valid() const { return columns >= 2 && rows >= 2 && cellSize > 0 && heights.size() == size_t(columns) * size_t(rows); }
    float width() const { return float(columns - 1) * cellSize; }  // metres along x
    float depth() const { return float(rows - 1) * cellSize; }     // metres along z
    float At(int column, int row) const { return heights[size_t(row) * size_t(columns) + size_t(column)]; }
};

}  // namespace engine
