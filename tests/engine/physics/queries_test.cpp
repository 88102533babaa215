// Raycasts and heightfield terrain: hits, masks, triggers, compound bodies, sampling and resting contact.
#include <cmath>

#include "physics_test_support.h"

namespace physics_test {
namespace {

// When hitName is null, the expected point, normal and distance are not looked at, so those cases
// leave them empty.
struct RayCase {
    const char* name;
    Vector3 origin, direction;
    float maxDistance;
    int layerMask;
    QueryTriggerInteraction triggers;
    const char* hitName;  // null: no hit
    Vector3 point, normal;
    float distance;
};

class RaycastTest : public PhysicsTest, public ::testing::WithParamInterface<RayCase> {};

// Every case casts into the same scene. No frame is run before the cast, so the query has to see
// colliders that were only just created.
TEST_P(RaycastTest, TheClosestHitReportsPointNormalDistanceAndCollider) {
    const RayCase& c = GetParam();
    Ground();
    // A 1 m cube centred at z = 5 has its near face at 4.5, the distance the cases expect.
    auto& crate = Crate({0, 1, 5}, {1, 1, 1}, 1, /*kinematic=*/true);
    // Layer 8 belongs to this crate alone, so a mask with bit 8 cleared, ~(1 << 8), drops it and
    // lets the ray reach the one behind.
    crate.layer = 8;
    Zone({0, 1, -5}, {2, 2, 2});
    auto& far = Crate({0, 1, 9}, {1, 1, 1}, 1, /*kinematic=*/true);  // behind the crate
    // Crate() gives both objects the name "Crate"; without the new name a case could not tell
    // which one was hit.
    far.name = "FarCrate";

    RaycastHit hit;
    bool found = Physics::Raycast(c.origin, c.direction, hit, c.maxDistance, c.layerMask, c.triggers);
    ASSERT_EQ(found, c.hitName != nullptr) << c.name;
    // The miss was expected, as the assertion above has checked, and hit has nothing to compare.
    if (!found) return;
    ASSERT_TRUE(hit.collider) << c.name;
    EXPECT_EQ(hit.collider->gameObject().name, c.hitName) << c.name;
    // The length of the difference checks all three components with one tolerance.
    EXPECT_NEAR((hit.point - c.point).magnitude(), 0, 1e-3f) << c.name;
    EXPECT_NEAR((hit.normal - c.normal).magnitude(), 0, 1e-3f) << c.name;
    EXPECT_NEAR(hit.distance, c.distance, 1e-3f) << c.name;
    // Ground and Zone are made without a Rigidbody, so a hit on them must leave this empty; both
    // crates have one.
    EXPECT_EQ(bool(hit.rigidbody), std::string(c.hitName) != "Ground" && std::string(c.hitName) != "Zone") << c.name;
}

constexpr int kAll = Physics::kAllLayers;
constexpr auto kIgnore = QueryTriggerInteraction::Ignore;
constexpr auto kCollide = QueryTriggerInteraction::Collide;

// The first ray's direction has length 3 but its expected distance is 10, so distances are in
// metres and not in multiples of the direction. The short ray's limit of 4 ends before the crate's
// face at 4.5. Test names use the index because GoogleTest does not accept the spaces and
// punctuation in the case names.
INSTANTIATE_TEST_SUITE_P(
    Rays, RaycastTest,
    ::testing::Values(
        RayCase{"down onto the ground", {2, 10, 2}, {0, -3, 0}, 100, kAll, kIgnore, "Ground", {2, 0, 2}, {0, 1, 0}, 10},
        RayCase{"along z into the crate", {0, 1, 0}, {0, 0, 1}, 100, kAll, kIgnore, "Crate", {0, 1, 4.5f}, {0, 0, -1}, 4.5f},
        RayCase{"the crate's layer masked out: the crate behind", {0, 1, 0}, {0, 0, 1}, 100, ~(1 << 8), kIgnore, "FarCrate",
                {0, 1, 8.5f}, {0, 0, -1}, 8.5f},
        RayCase{"too short to reach the crate", {0, 1, 0}, {0, 0, 1}, 4, kAll, kIgnore, nullptr, {}, {}, 0},
        RayCase{"through a trigger it ignores", {0, 1, 0}, {0, 0, -1}, 100, kAll, kIgnore, nullptr, {}, {}, 0},
        RayCase{"into a trigger it asks for", {0, 1, 0}, {0, 0, -1}, 100, kAll, kCollide, "Zone", {0, 1, -4}, {0, 0, 1}, 4},
        RayCase{"up into the empty sky", {0, 1, 0}, {0, 1, 0}, 100, kAll, kIgnore, nullptr, {}, {}, 0}),
    [](const ::testing::TestParamInfo<RayCase>& param) { return "case" + std::to_string(param.index); });

using QueriesTest = PhysicsTest;

TEST_F(QueriesTest, ANonFiniteOrZeroRayFindsNothingAndSaysSo) {
    RaycastHit hit;
    LogCapture log;
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 0}, hit));
    EXPECT_FALSE(Physics::Raycast({std::nanf(""), 0, 0}, {0, -1, 0}, hit));
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, -1, 0}, hit, std::nanf("")));
    // Three refused rays give three lines, so a refusal differs from an ordinary miss, which
    // returns false as well.
    EXPECT_EQ(log.count("Physics::Raycast refused"), 3);
}

// Both boxes belong to one body, so the body alone cannot tell which was hit. The cab covers z 1
// to 3 with its top at y = 1; the bed covers z -3 to 0 with its top at -0.5 + 0.5 = 0. Each ray
// goes down over just one of them.
TEST_F(QueriesTest, ARayNamesTheColliderOfACompoundBodyItHits) {
    auto& truck = GameObject::Create("Truck");
    auto& cab = truck.AddComponent<BoxCollider>();
    cab.SetSize({2, 2, 2});
    cab.SetCenter({0, 0, 2});
    auto& bed = truck.AddComponent<BoxCollider>();
    bed.SetSize({2, 1, 3});
    bed.SetCenter({0, -0.5f, -1.5f});
    truck.AddComponent<Rigidbody>().SetKinematic(true);

    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 5, 2}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.collider.get(), &cab);
    EXPECT_NEAR(hit.point.y, 1, 1e-3f);
    ASSERT_TRUE(Physics::Raycast({0, 5, -1.5f}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.collider.get(), &bed);
    EXPECT_NEAR(hit.point.y, 0, 1e-3f);
}

// No frame runs between a change and the next cast, so the setters must take effect for queries at
// once. The default box has its near face at z = -0.5, 9.5 m from the ray's start; a depth of 4
// moves it to -2, 8 m away.
TEST_F(QueriesTest, ACollidersNewSizeIsSeenByTheNextQuery) {
    auto& wall = GameObject::Create("Wall");
    auto& box = wall.AddComponent<BoxCollider>();
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, -10}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, 9.5f, 1e-3f);
    box.SetSize({1, 1, 4});
    ASSERT_TRUE(Physics::Raycast({0, 0, -10}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, 8, 1e-3f);
    box.SetEnabled(false);
    EXPECT_FALSE(Physics::Raycast({0, 0, -10}, {0, 0, 1}, hit));
}

// --- Heightfield terrain

// A 33 × 33 grid, 2 m apart, of gentle bumps (about ±0.8 m) on a slope.
std::vector<float> bumps(int n) {
    // Stored row by row: column c of row r is at r * n + c. The sizes are multiplied as size_t.
    std::vector<float> h(size_t(n) * size_t(n));
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c) h[size_t(r * n + c)] = 0.8f * std::sin(c * 0.7f) * std::cos(r * 0.45f) + 0.05f * float(c);
    return h;
}

class TerrainTest : public PhysicsTest {
protected:
    // Uses EXPECT because a GoogleTest ASSERT returns from the function, which a constructor
    // cannot do.
    TerrainTest() {
        auto& g = GameObject::Create("Terrain");
        g.tag = "Terrain";
        // 33 points make 32 cells of 2 m, 64 m in all, so half of that centres the grid on the
        // origin.
        g.transform().SetPosition({-32, 1.5f, -32});  // the grid spans -32..32 in x and z
        terrain = &g.AddComponent<HeightfieldTerrain>();
        EXPECT_TRUE(terrain->SetHeights(kPoints, kPoints, 2, bumps(kPoints)));
    }
    static constexpr int kPoints = 33;
    HeightfieldTerrain* terrain = nullptr;
};

// Checks two separate answers against each other: the sampled height and the point where a ray
// lands.
TEST_F(TerrainTest, SampledHeightsAndNormalsMatchWhatRaysHitOnTheTerrain) {
    int checked = 0;
    // Odd steps, so no point falls on a cell's diagonal where the normal has two values.
    for (float x = -31.27f; x < 31; x += 2.913f)
        for (float z = -30.93f; z < 31; z += 3.731f) {
            float height = 0;
            Vector3 normal;
            // Takes world x and z and gives a world height, with the object's 1.5 m included, so
            // it compares directly with the ray's hit.
            ASSERT_TRUE(terrain->SampleHeight(x, z, height, &normal));
            RaycastHit hit;
            ASSERT_TRUE(Physics::Raycast({x, 20, z}, {0, -1, 0}, hit)) << x << ", " << z;
            EXPECT_NEAR(hit.point.y, height, 2e-3f) << x << ", " << z;
            EXPECT_NEAR((hit.normal - normal).magnitude(), 0, 2e-3f) << x << ", " << z;
            ++checked;
        }
    // Guards against loops that check too little: the steps give 22 values of x and 17 of z, 374
    // points.
    EXPECT_GT(checked, 300);
    float height = 0;
    // The grid ends at 32 in x and -32 in z, so both points lie outside, where sampling must
    // return false.
    EXPECT_FALSE(terrain->SampleHeight(40, 0, height));
    EXPECT_FALSE(terrain->SampleHeight(0, -33, height));
    // Grid point (c, r) = (3, 5) lies at the object's position plus (6, h, 10).
    ASSERT_TRUE(terrain->SampleHeight(-26, -22, height));
    // The height is at index 5 * 33 + 3 = 168, raised by the object's 1.5.
    EXPECT_NEAR(height, 1.5f + bumps(kPoints)[5 * kPoints + 3], 1e-5f);
}

// Both bodies start well above the terrain and get 300 frames, five seconds, to fall and settle.
TEST_F(TerrainTest, BodiesDroppedOnTheTerrainComeToRestOnItsSurface) {
    auto& ball = Ball({4.3f, 6, -7.1f});
    auto& crate = Crate({-10.2f, 6, 12.6f}, {0.8f, 0.8f, 0.8f}, 20);
    auto& ballLog = ball.AddComponent<ContactLog>();
    Frames(300);

    float h = 0;
    Vector3 p = ball.transform().position();
    ASSERT_TRUE(terrain->SampleHeight(p.x, p.z, h));
    EXPECT_GT(p.y, h);        // never sank through
    EXPECT_LT(p.y, h + 0.9f);  // rests on the bumps (a ball may sit in a hollow, off its lowest point)
    // A ball that lost contact and landed again would log a second enter.
    EXPECT_EQ(ballLog.count("collision enter Terrain"), 1);

    Vector3 q = crate.transform().position();
    ASSERT_TRUE(terrain->SampleHeight(q.x, q.z, h));
    // These bounds are for the centre, which is 0.4 m above the bottom face when the crate lies
    // flat; on a slope it can differ.
    EXPECT_GT(q.y, h - 0.05f);
    EXPECT_LT(q.y, h + 0.8f);
    EXPECT_TRUE(crate.GetComponent<Rigidbody>()->IsSleeping());
}

struct BadGrid {
    const char* name;
    int columns, rows;
    float spacing;
    std::vector<float> heights;
};

TEST_F(TerrainTest, ABadGridIsRefusedWithOneLineAndTheOldGridStays) {
    const float nan = std::nanf("");
    // Each grid breaks one rule and keeps the others, so the refusal can be put down to that rule.
    // 1 by 4 comes with its four heights and fails only for having one column; 3 by 3 needs nine
    // and gets eight.
    const std::vector<BadGrid> cases = {
        {"too few points", 1, 4, 1, std::vector<float>(4, 0.0f)},
        {"count does not match", 3, 3, 1, std::vector<float>(8, 0.0f)},
        {"zero spacing", 2, 2, 0, std::vector<float>(4, 0.0f)},
        {"non-finite spacing", 2, 2, nan, std::vector<float>(4, 0.0f)},
        {"non-finite height", 2, 2, 1, {0, nan, 0, 0}},
    };
    for (const BadGrid& c : cases) {
        // A new capture for each case keeps the count of one from including earlier refusals.
        LogCapture log;
        EXPECT_FALSE(terrain->SetHeights(c.columns, c.rows, c.spacing, c.heights)) << c.name;
        EXPECT_EQ(log.countLevel(LogLevel::Error), 1) << c.name;
        // No case has more than 3 columns, so 33 shows that the first grid is still there.
        EXPECT_EQ(terrain->columns(), kPoints) << c.name;
    }
    {
        LogCapture log;
        EXPECT_FALSE(terrain->SetHeightfield(nullptr));
        EXPECT_EQ(log.countLevel(LogLevel::Error), 1);
    }
    RaycastHit hit;
    // The old grid must still be there for queries too, not just in the reported column count.
    EXPECT_TRUE(Physics::Raycast({0, 20, 0}, {0, -1, 0}, hit));
}

}  // namespace
}  // namespace physics_test
