// The world renderer's CPU side: particles made up from an effect's state, terrain tiles and levels.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <set>
#include <vector>

#include "app/desktop/render/particle_emitter.h"
#include "app/desktop/render/terrain_geometry.h"

namespace {

using engine::Matrix4x4;
using engine::Quaternion;
using engine::Vector3;

engine::ParticleItem effect(bool loop, float time) {
    engine::ParticleItem item;
    item.playing = true;
    item.loop = loop;
    item.time = time;
    item.duration = 2.0f;
    item.lifetime = 1.0f;
    item.maxParticles = 10;  // one born every 0.1 s
    item.color = {1, 0.5f, 0.2f, 1};
    return item;
}

TEST(ParticleEmitterTest, AnEffectShowsTheParticlesBornWithinOneLifetime) {
    struct Case {
        bool loop;
        float time;
        size_t alive;
    };
    // Births at 0, 0.1, ... 1.9 s in each cycle; each lives 1 s. A looping effect early in its
    // cycle still shows the end of the last one; a one-shot effect starts empty-handed.
    const Case cases[] = {{false, 0.05f, 1}, {false, 0.55f, 6}, {false, 1.55f, 10}, {true, 0.05f, 10}, {true, 1.55f, 10}};
    for (const Case& c : cases) {
        std::vector<desktop::Particle> out;
        desktop::EmitParticles(effect(c.loop, c.time), out, 1000);
        EXPECT_EQ(out.size(), c.alive) << (c.loop ? "looping" : "one-shot") << " at " << c.time << " s";
    }
}

TEST(ParticleEmitterTest, ParticlesFlyWithinTheConeOfTheEffectsForwardAxisAndFade) {
    engine::ParticleItem item = effect(true, 1.55f);
    item.maxParticles = 200;
    item.coneAngle = 20;
    item.speed = 4;
    // Forward turned to point straight down, from 10 m up: rain.
    item.world = Matrix4x4::TRS({3, 10, -2}, Quaternion::LookRotation({0, -1, 0}, {0, 0, 1}), Vector3::one());
    std::vector<desktop::Particle> out;
    desktop::EmitParticles(item, out, 1000);
    ASSERT_EQ(out.size(), 200u);
    float faintest = 1, brightest = 0;
    for (const auto& p : out) {
        const Vector3 flight = p.velocity.normalized();
        EXPECT_LE(std::acos(std::clamp(-flight.y, -1.0f, 1.0f)) * 180 / std::numbers::pi_v<float>, 20.01f);
        EXPECT_LE(p.velocity.magnitude(), 4.001f);
        EXPECT_GE(p.velocity.magnitude(), 2.99f);
        EXPECT_LE(p.position.y, 10.0f + 1e-4f);  // they leave the origin downwards
        faintest = std::min(faintest, p.color.a), brightest = std::max(brightest, p.color.a);
    }
    EXPECT_LT(faintest, 0.1f);
    EXPECT_GT(brightest, 0.9f);
}

TEST(ParticleEmitterTest, StoppedEmptyOrOverBudgetEffectsGiveNoMoreThanAllowed) {
    std::vector<desktop::Particle> out;
    engine::ParticleItem stopped = effect(false, 0.5f);
    stopped.playing = false;
    engine::ParticleItem none = effect(false, 0.5f);
    none.maxParticles = 0;
    engine::ParticleItem deathless = effect(false, 0.5f);
    deathless.lifetime = 0;
    for (const auto& item : {stopped, none, deathless}) desktop::EmitParticles(item, out, 1000);
    EXPECT_TRUE(out.empty());
    engine::ParticleItem many = effect(true, 0.5f);
    many.maxParticles = 100000;
    desktop::EmitParticles(many, out, 500);
    EXPECT_EQ(out.size(), 500u);
    // Counts far past what an int holds between births: still the budget, no overflow.
    engine::ParticleItem absurd = effect(true, 3.0f);
    absurd.maxParticles = 2000000000;
    absurd.duration = 1e6f;
    absurd.lifetime = 1e-6f;
    out.clear();
    desktop::EmitParticles(absurd, out, 500);
    EXPECT_LE(out.size(), 500u);
}

engine::Heightfield grid(int columns, int rows, float (*height)(int, int)) {
    engine::Heightfield f;
    f.columns = columns, f.rows = rows, f.spacing = 2.0f;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) f.heights.push_back(height(c, r));
    return f;
}

// The full level covers every cell once, with the diagonal the physics terrain uses, whatever
// the grid's size against the tile size.
TEST(TerrainGeometryTest, TheFullLevelCoversEveryCellSplitAsThePhysicsTerrainIs) {
    for (int columns : {2, 17, 35}) {
        engine::Heightfield f = grid(columns, 20, [](int c, int r) { return float(c * r) * 0.1f; });
        desktop::TerrainGeometry g = desktop::BuildTerrainGeometry(f, 16);
        std::set<std::pair<int, int>> cells;
        int diagonalsRight = 0, triangles = 0;
        for (const auto& tile : g.tiles) {
            const auto& range = tile.levels[0];
            for (std::uint32_t i = range.first; i < range.first + range.count; i += 3) {
                const auto* v = &g.indices[i];
                if (g.vertices[v[0]].a == 0) continue;  // skirts
                ++triangles;
                float minX = 1e9f, minZ = 1e9f;
                for (int k = 0; k < 3; ++k) minX = std::min(minX, g.vertices[v[k]].x), minZ = std::min(minZ, g.vertices[v[k]].z);
                cells.insert({int(std::lround(minX / f.spacing)), int(std::lround(minZ / f.spacing))});
                // Each triangle has the (c + 1, r)-(c, r + 1) diagonal: two of its corners on it.
                int onDiagonal = 0;
                for (int k = 0; k < 3; ++k) {
                    const float u = g.vertices[v[k]].x / f.spacing - std::floor(minX / f.spacing + 0.5f);
                    const float w = g.vertices[v[k]].z / f.spacing - std::floor(minZ / f.spacing + 0.5f);
                    onDiagonal += std::fabs(u + w - 1) < 1e-3f;
                }
                diagonalsRight += onDiagonal >= 2;
            }
        }
        EXPECT_EQ(triangles, (columns - 1) * 19 * 2) << columns << " columns";
        EXPECT_EQ(cells.size(), size_t((columns - 1) * 19));
        EXPECT_EQ(diagonalsRight, triangles);
    }
    EXPECT_TRUE(desktop::BuildTerrainGeometry(engine::Heightfield{}).tiles.empty());
}

// Flat ground loses nothing at the coarsest level, so it is drawn coarse even close up; hills
// keep their detail near and give it up far away.
TEST(TerrainGeometryTest, ALevelIsChosenByWhatItWouldGetWrongOnScreen) {
    const float pixelsPerRadian = 720 / (60 * std::numbers::pi_v<float> / 180);
    auto flat = desktop::BuildTerrainGeometry(grid(33, 33, [](int, int) { return 1.0f; }));
    auto hills = desktop::BuildTerrainGeometry(grid(33, 33, [](int c, int r) { return 3.0f * std::sin(float(c) * 0.7f) * std::cos(float(r) * 0.5f); }));
    EXPECT_EQ(desktop::TerrainLevelFor(flat.tiles[0], 1.0f, pixelsPerRadian), desktop::kTerrainLevels - 1);
    const int near = desktop::TerrainLevelFor(hills.tiles[0], 5.0f, pixelsPerRadian);
    const int far = desktop::TerrainLevelFor(hills.tiles[0], 2000.0f, pixelsPerRadian);
    EXPECT_EQ(near, 0);
    EXPECT_GT(far, near);
    EXPECT_LT(hills.tiles[0].levels[size_t(far)].count, hills.tiles[0].levels[0].count);
}

}  // namespace
