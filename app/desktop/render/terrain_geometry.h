// Terrain vertex data cut into square tiles, each with coarser versions for distant ground.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/heightfield.h"

namespace desktop {

struct TerrainVertex {
    float x, y, z;  // metres from the terrain's origin (grid point 0, 0)
    std::uint8_t r, g, b, a;
};

// Level 0 uses every grid point, level n every 2^n-th; tile edges hang a short skirt down so the
// seam between two levels shows no gap.
inline constexpr int kTerrainLevels = 4;

struct TerrainTile {
    float minX, minY, minZ, maxX, maxY, maxZ;  // bounds, metres from the terrain's origin
    struct Range {
        std::uint32_t first = 0;  // into TerrainGeometry::indices
        std::uint32_t count = 0;
    };
    std::array<Range, kTerrainLevels> levels;
};

struct TerrainGeometry {
    std::vector<TerrainVertex> vertices;
    std::vector<std::uint32_t> indices;  // triangles
    std::vector<TerrainTile> tiles;
};

// An invalid heightfield gives no tiles. `tileCells` cells a side per tile.
TerrainGeometry BuildTerrainGeometry(const engine::Heightfield& field, int tileCells = 32);

// The level of detail for ground `distance` metres away with `spacing` metres between grid
// points: a cell stays under about a sixtieth of its distance.
int TerrainLevelFor(float distance, float spacing);

}  // namespace desktop
