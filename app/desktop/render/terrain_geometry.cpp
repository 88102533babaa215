// Builds terrain tiles: shared grid points, per-level triangle lists and skirts, ground colours.
#include "app/desktop/render/terrain_geometry.h"

#include <algorithm>
#include <cmath>

namespace desktop {

namespace {

struct Rgb {
    float r, g, b;
};
Rgb mix(Rgb a, Rgb b, float t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }

constexpr Rgb kGrass{0.36f, 0.55f, 0.24f};
constexpr Rgb kDryGrass{0.55f, 0.58f, 0.30f};
constexpr Rgb kRoad{0.62f, 0.50f, 0.34f};
constexpr Rgb kMud{0.36f, 0.27f, 0.18f};
constexpr Rgb kRock{0.50f, 0.48f, 0.45f};
constexpr Rgb kDirt{0.50f, 0.40f, 0.28f};

// A stable 0..1 value per grid point: a little variation keeps wide flat ground from looking
// like one sheet of plastic.
float jitter(int c, int r) {
    std::uint32_t h = std::uint32_t(c) * 73856093u ^ std::uint32_t(r) * 19349663u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return float(h & 0xffff) / 65535.0f;
}

// The colour the ground kind or the slope gives, before the per-point variation.
Rgb groundColour(const engine::Heightfield& f, int c, int r, float lowest, float highest) {
    Rgb out;
    if (f.hasGround()) {
        switch (f.ground[size_t(r) * size_t(f.columns) + size_t(c)]) {
            case engine::GroundKind::Grass: out = kGrass; break;
            case engine::GroundKind::Road: out = kRoad; break;
            case engine::GroundKind::Mud: out = kMud; break;
            case engine::GroundKind::Rock: out = kRock; break;
        }
    } else {
        // No ground kinds: grass on the level, dirt and then rock as the ground steepens,
        // drier grass higher up.
        int c0 = std::max(c - 1, 0), c1 = std::min(c + 1, f.columns - 1);
        int r0 = std::max(r - 1, 0), r1 = std::min(r + 1, f.rows - 1);
        float dx = (f.At(c1, r) - f.At(c0, r)) / (float(c1 - c0) * f.spacing);
        float dz = (f.At(c, r1) - f.At(c, r0)) / (float(r1 - r0) * f.spacing);
        float slope = std::sqrt(dx * dx + dz * dz);  // rise per metre
        float up = highest > lowest ? (f.At(c, r) - lowest) / (highest - lowest) : 0.0f;
        out = mix(kGrass, kDryGrass, std::clamp(up * 1.3f - 0.3f, 0.0f, 1.0f));
        out = mix(out, kDirt, std::clamp((slope - 0.35f) * 4.0f, 0.0f, 1.0f));
        out = mix(out, kRock, std::clamp((slope - 0.8f) * 3.0f, 0.0f, 1.0f));
    }
    return out;
}

// Metres of height a full step of one colour channel counts as in a level's error.
constexpr float kColourMetres = 2.0f;

std::uint8_t byte(float v) { return std::uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

// Sample offsets 0, step, 2 step, ... always ending on `cells`, so a tile whose size is not a
// multiple of the step still meets its neighbour.
std::vector<int> samples(int cells, int step) {
    std::vector<int> out;
    for (int i = 0; i < cells; i += step) out.push_back(i);
    out.push_back(cells);
    return out;
}

}  // namespace

TerrainGeometry BuildTerrainGeometry(const engine::Heightfield& f, int tileCells) {
    TerrainGeometry out;
    if (!f.valid() || tileCells < 1) return out;
    const auto [lowIt, highIt] = std::minmax_element(f.heights.begin(), f.heights.end());
    const float lowest = *lowIt, highest = *highIt;
    const int cellsX = f.columns - 1, cellsZ = f.rows - 1;
    const int tilesX = (cellsX + tileCells - 1) / tileCells, tilesZ = (cellsZ + tileCells - 1) / tileCells;

    // Each tile's grid points and its levels' errors first: a skirt needs its neighbours' errors.
    struct Layout {
        std::uint32_t base;
        int nx, nz;
        std::array<float, kTerrainLevels> heightError{};  // metres, shape only
    };
    std::vector<Layout> layouts;
    // Ground colours before the variation, by vertex (skirts come later): the variation is noise a coarser
    // level may lose, a road edge is not.
    std::vector<Rgb> base;
    base.reserve(size_t(f.columns) * size_t(f.rows) * 2);
    for (int tz = 0; tz < cellsZ; tz += tileCells)
        for (int tx = 0; tx < cellsX; tx += tileCells) {
            Layout lay{std::uint32_t(out.vertices.size()), std::min(tileCells, cellsX - tx), std::min(tileCells, cellsZ - tz), {}};
            TerrainTile tile{};
            tile.minX = float(tx) * f.spacing, tile.maxX = float(tx + lay.nx) * f.spacing;
            tile.minZ = float(tz) * f.spacing, tile.maxZ = float(tz + lay.nz) * f.spacing;
            tile.minY = highest, tile.maxY = lowest;
            for (int z = 0; z <= lay.nz; ++z)
                for (int x = 0; x <= lay.nx; ++x) {
                    int c = tx + x, r = tz + z;
                    float h = f.At(c, r);
                    const Rgb col = groundColour(f, c, r, lowest, highest);
                    const float jit = 0.93f + 0.1f * jitter(c, r);
                    const int c0 = std::max(c - 1, 0), c1 = std::min(c + 1, f.columns - 1);
                    const int r0 = std::max(r - 1, 0), r1 = std::min(r + 1, f.rows - 1);
                    const float dx = (f.At(c1, r) - f.At(c0, r)) / (float(c1 - c0) * f.spacing);
                    const float dz = (f.At(c, r1) - f.At(c, r0)) / (float(r1 - r0) * f.spacing);
                    const float k = 127.0f / std::sqrt(dx * dx + 1 + dz * dz);
                    out.vertices.push_back({float(c) * f.spacing, h, float(r) * f.spacing, byte(col.r * jit), byte(col.g * jit), byte(col.b * jit), 255,
                                            std::int8_t(std::lround(-dx * k)), std::int8_t(std::lround(k)), std::int8_t(std::lround(-dz * k)), 0});
                    base.push_back(col);
                    tile.minY = std::min(tile.minY, h), tile.maxY = std::max(tile.maxY, h);
                }
            auto at = [&](int x, int z) { return lay.base + std::uint32_t(z * (lay.nx + 1) + x); };
            for (int level = 1; level < kTerrainLevels; ++level) {
                const std::vector<int> xs = samples(lay.nx, 1 << level), zs = samples(lay.nz, 1 << level);
                // Every full-grid point against the level's triangle over it (split as below).
                float worst = tile.error[size_t(level - 1)], worstHeight = lay.heightError[size_t(level - 1)];
                for (size_t j = 0; j + 1 < zs.size(); ++j)
                    for (size_t i = 0; i + 1 < xs.size(); ++i) {
                        for (int z = zs[j]; z <= zs[j + 1]; ++z)
                            for (int x = xs[i]; x <= xs[i + 1]; ++x) {
                                const float u = float(x - xs[i]) / float(xs[i + 1] - xs[i]), v = float(z - zs[j]) / float(zs[j + 1] - zs[j]);
                                // Weights of a, b, c, d on the triangle (a, b, c) or (b, d, c).
                                float wa = 0, wb, wc, wd = 0;
                                if (u + v <= 1) wa = 1 - u - v, wb = u, wc = v;
                                else wd = u + v - 1, wb = 1 - v, wc = 1 - u;
                                const std::uint32_t ia = at(xs[i], zs[j]), ib = at(xs[i + 1], zs[j]), ic = at(xs[i], zs[j + 1]), id = at(xs[i + 1], zs[j + 1]);
                                auto blend = [&](auto field) { return wa * field(ia) + wb * field(ib) + wc * field(ic) + wd * field(id); };
                                const std::uint32_t ip = at(x, z);
                                const float height = std::fabs(blend([&](std::uint32_t q) { return out.vertices[q].y; }) - out.vertices[ip].y);
                                float e = height;
                                e = std::max(e, std::fabs(blend([&](std::uint32_t q) { return base[q].r; }) - base[ip].r) * kColourMetres);
                                e = std::max(e, std::fabs(blend([&](std::uint32_t q) { return base[q].g; }) - base[ip].g) * kColourMetres);
                                e = std::max(e, std::fabs(blend([&](std::uint32_t q) { return base[q].b; }) - base[ip].b) * kColourMetres);
                                worst = std::max(worst, e);
                                worstHeight = std::max(worstHeight, height);
                            }
                    }
                tile.error[size_t(level)] = worst;
                lay.heightError[size_t(level)] = worstHeight;
            }
            out.tiles.push_back(tile);
            layouts.push_back(lay);
        }

    for (int ty = 0; ty < tilesZ; ++ty)
        for (int tx = 0; tx < tilesX; ++tx) {
            const size_t index = size_t(ty) * size_t(tilesX) + size_t(tx);
            const Layout& lay = layouts[index];
            TerrainTile& tile = out.tiles[index];
            auto at = [&](int x, int z) { return lay.base + std::uint32_t(z * (lay.nx + 1) + x); };
            for (int level = 0; level < kTerrainLevels; ++level) {
                const std::vector<int> xs = samples(lay.nx, 1 << level), zs = samples(lay.nz, 1 << level);
                tile.levels[size_t(level)].first = std::uint32_t(out.indices.size());
                for (size_t j = 0; j + 1 < zs.size(); ++j)
                    for (size_t i = 0; i + 1 < xs.size(); ++i) {
                        // Split along (c + 1, r)-(c, r + 1) as the physics terrain does.
                        std::uint32_t a = at(xs[i], zs[j]), b = at(xs[i + 1], zs[j]);
                        std::uint32_t c = at(xs[i], zs[j + 1]), d = at(xs[i + 1], zs[j + 1]);
                        out.indices.insert(out.indices.end(), {a, b, c, b, d, c});
                    }
                // Skirts: each edge again, dropped by as much as this tile's and a neighbour's
                // surfaces can part along it (a neighbour may be drawn up to two levels coarser),
                // so no gap shows where two levels meet. No deeper: every metre of wall is
                // rasterised and hidden again.
                float neighbours = 0;
                const int coarser = std::min(level + 2, kTerrainLevels - 1);
                for (auto [dx, dz] : {std::pair{-1, 0}, {1, 0}, {0, -1}, {0, 1}}) {
                    const int nx = tx + dx, nz = ty + dz;
                    if (nx >= 0 && nz >= 0 && nx < tilesX && nz < tilesZ)
                        neighbours = std::max(neighbours, layouts[size_t(nz) * size_t(tilesX) + size_t(nx)].heightError[size_t(coarser)]);
                }
                const float drop = lay.heightError[size_t(level)] + neighbours + 0.05f;
                auto skirt = [&](std::uint32_t p, std::uint32_t q) {
                    // Its own copies of the edge, marked (alpha 0) so the shader lights all of it as ground.
                    TerrainVertex tp = out.vertices[p], tq = out.vertices[q];
                    tp.a = tq.a = 0;
                    tp.nx = tq.nx = tp.nz = tq.nz = 0, tp.ny = tq.ny = 127;
                    TerrainVertex lp = tp, lq = tq;
                    lp.y -= drop, lq.y -= drop;
                    auto i = std::uint32_t(out.vertices.size());
                    out.vertices.insert(out.vertices.end(), {tp, tq, lp, lq});
                    out.indices.insert(out.indices.end(), {i, i + 1, i + 2, i + 1, i + 3, i + 2});
                };
                for (size_t i = 0; i + 1 < xs.size(); ++i) {
                    skirt(at(xs[i], 0), at(xs[i + 1], 0));
                    skirt(at(xs[i], lay.nz), at(xs[i + 1], lay.nz));
                }
                for (size_t j = 0; j + 1 < zs.size(); ++j) {
                    skirt(at(0, zs[j]), at(0, zs[j + 1]));
                    skirt(at(lay.nx, zs[j]), at(lay.nx, zs[j + 1]));
                }
                tile.levels[size_t(level)].count = std::uint32_t(out.indices.size()) - tile.levels[size_t(level)].first;
            }
        }
    return out;
}

int TerrainLevelFor(const TerrainTile& tile, float distance, float pixelsPerRadian) {
    constexpr float kMaxPixels = 2.0f;
    const float allowed = kMaxPixels * std::max(distance, 0.1f) / std::max(pixelsPerRadian, 1.0f);
    int level = 0;
    while (level + 1 < kTerrainLevels && tile.error[size_t(level + 1)] <= allowed) ++level;
    return level;
}

}  // namespace desktop
