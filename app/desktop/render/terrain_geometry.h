// Terrain vertex data cut into square tiles, each with coarser versions for distant ground.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/heightfield.h"

namespace desktop {

struct TerrainVertex {
    float x, y, z;  // metres from the terrain's origin (grid point 0, 0)
    std::uint8_t r, g, b, a;  // ground colour; a is 255, 0 on skirts
    // The ground's normal from the full grid (-127..127), whatever level draws the vertex, so
    // the light on a hill does not jump when its tile changes level; skirts point up.
    std::int8_t nx, ny, nz, unused;
};

// Level 0 uses every grid point, level n every 2^n-th; tile edges hang a short skirt down so the
// seam between two levels shows no gap.
inline constexpr int kTerrainLevels = 5;

struct TerrainTile {
    float minX, minY, minZ, maxX, maxY, maxZ;  // bounds, metres from the terrain's origin
    struct Range {
        std::uint32_t first = 0;  // into TerrainGeometry::indices
        std::uint32_t count = 0;
    };
    std::array<Range, kTerrainLevels> levels;
    // Metres each level's surface strays from the full grid within the tile (level 0: none);
    // a colour change counts as height (a road edge must not wander off at close range).
    std::array<float, kTerrainLevels> error{};
};

struct TerrainGeometry {
    std::vector<TerrainVertex> vertices;
    std::vector<std::uint32_t> indices;  // triangles
    std::vector<TerrainTile> tiles;
};

// An invalid heightfield gives no tiles. `tileCells` cells a side per tile.
TerrainGeometry BuildTerrainGeometry(const engine::Heightfield& field, int tileCells = 16);

// The coarsest level of `tile` whose error, seen from `distance` metres, stays under about two
// pixels; `pixelsPerRadian` is the viewport's height over its vertical field of view.
int TerrainLevelFor(const TerrainTile& tile, float distance, float pixelsPerRadian);

}  // namespace desktop
