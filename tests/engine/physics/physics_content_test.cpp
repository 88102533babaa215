// Collider and terrain descriptions from content: what they build, and one line naming the field when bad.
#include "engine/content/content_reader.h"
#include "engine/physics/physics_content.h"
#include "physics_test_support.h"

namespace physics_test {
namespace {

using PhysicsContentTest = PhysicsTest;

// A null error means the text must be read without complaint. Otherwise it holds only the start of
// the expected line, so a case can stop after the field's path and leave the rest of the wording
// free.
struct DescriptionCase {
    const char* text;
    const char* error;  // null: the description is read
};

// Uses plain TEST because reading a description needs no running engine.
TEST(PhysicsContent, ABadColliderDescriptionStopsWithOneLineNamingTheField) {
    // The path in each expected line grows with nesting: a bad second entry of size is
    // collider.size[1]. The 1e400 case expects only the file name, since that number is beyond the
    // range of a double and no field is promised in the message.
    const std::vector<DescriptionCase> cases = {
        {R"({"collider": {"shape": "box", "size": [2, 1, 4], "center": [0, 0.5, 0], "isTrigger": true}})", nullptr},
        {R"({"collider": {"shape": "capsule", "radius": 0.4, "height": 1.8, "direction": "z"}})", nullptr},
        {R"({"collider": {"size": [1, 1, 1]}})", "content/test.json: collider.shape: is missing"},
        {R"({"collider": {"shape": "cube"}})", "content/test.json: collider.shape:"},
        {R"({"collider": {"shape": "box", "size": [1, 0, 1]}})", "content/test.json: collider.size[1]:"},
        {R"({"collider": {"shape": "box", "size": [1, 1]}})", "content/test.json: collider.size: expected three numbers"},
        {R"({"collider": {"shape": "box", "radius": 2}})", "content/test.json: collider.radius: is not a field of a box"},
        {R"({"collider": {"shape": "sphere", "radius": 1e400}})", "content/test.json:"},
        {R"({"collider": {"shape": "capsule", "radius": 1, "height": 1}})", "content/test.json: collider.height: a capsule"},
        {R"({"collider": {"shape": "sphere", "bounciness": 2}})", "content/test.json: collider.bounciness:"},
        {R"({"collider": {"shape": "box", "center": [0, "up", 0]}})", "content/test.json: collider.center[1]:"},
    };
    for (const DescriptionCase& c : cases) {
        std::string error;
        // The reader gets the child object, not the root, and its failure comes out as a false
        // return with the message in error.
        bool read = ReadContent(c.text, "content/test.json", [](const ContentObject& root) { ReadColliderDef(root.Object("collider")); }, error);
        EXPECT_EQ(read, c.error == nullptr) << c.text << " -> " << error;
        if (c.error) {
            // rfind from position 0 can match only at the very start, so this is a starts-with
            // test. The same words later in the message give npos and fail.
            EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.text << " -> " << error;
            EXPECT_EQ(error.find('\n'), std::string::npos) << error;
        }
    }
}

TEST(PhysicsContent, ABadHeightGridStopsWithOneLineNamingTheField) {
    // The height count must be columns times rows: 2 by 3 needs 6, so four heights are refused.
    // One column is refused even though its two heights match 1 by 2.
    const std::vector<DescriptionCase> cases = {
        {R"({"terrain": {"columns": 2, "rows": 2, "spacing": 1, "heights": [0, 1, 2, 3]}})", nullptr},
        {R"({"terrain": {"columns": 2, "rows": 3, "spacing": 1, "heights": [0, 1, 2, 3]}})",
         "content/test.json: terrain.heights: expected 6 heights"},
        {R"({"terrain": {"columns": 1, "rows": 2, "spacing": 1, "heights": [0, 1]}})", "content/test.json: terrain.columns:"},
        {R"({"terrain": {"columns": 2, "rows": 2, "spacing": 0, "heights": [0, 1, 2, 3]}})", "content/test.json: terrain.spacing:"},
        {R"({"terrain": {"columns": 2, "rows": 2, "spacing": 1, "heights": [0, 1, null, 3]}})", "content/test.json: terrain.heights[2]:"},
        {R"({"terrain": {"columns": 2, "rows": 2, "heights": [0, 1, 2, 3]}})", "content/test.json: terrain.spacing: is missing"},
    };
    for (const DescriptionCase& c : cases) {
        std::string error;
        bool read = ReadContent(c.text, "content/test.json", [](const ContentObject& root) { ReadHeightfield(root.Object("terrain")); }, error);
        EXPECT_EQ(read, c.error == nullptr) << c.text << " -> " << error;
        if (c.error) {
            EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.text << " -> " << error;
        }
    }
}

// Takes one text through reading, building and a raycast, so a field that is read but not applied
// shows up here.
TEST_F(PhysicsContentTest, DescriptionsBuildTheCollidersAndTerrainTheySay) {
    std::string error;
    ColliderDef zoneDef;
    std::shared_ptr<const Heightfield> grid;
    // A failed read ends the test here, before grid and zoneDef are used.
    ASSERT_TRUE(ReadContent(R"({"zone": {"shape": "box", "size": [6, 6, 6], "isTrigger": true},
                                "terrain": {"columns": 3, "rows": 3, "spacing": 5, "heights": [0, 0, 0, 0, 2, 0, 0, 0, 0]}})",
                            "content/level.json",
                            [&](const ContentObject& root) {
                                zoneDef = ReadColliderDef(root.Object("zone"));
                                grid = ReadHeightfield(root.Object("terrain"));
                            },
                            error))
        << error;
    auto& ground = GameObject::Create("Terrain");
    // Heights run row by row, so the 2 at index 4 is row 1, column 1. It lies 5 m along x and z
    // from the object, and moving the object by -5 on both axes puts it at (0, 2, 0).
    ground.transform().SetPosition({-5, 0, -5});  // grid point (1, 1) at the world origin
    ASSERT_TRUE(ground.AddComponent<HeightfieldTerrain>().SetHeightfield(grid));
    auto& zone = GameObject::Create("Zone");
    zone.transform().SetPosition({0, 3, 0});
    // The cast holds only because zoneDef was read with the shape "box"; another shape in the text
    // above would make it invalid.
    auto& box = static_cast<BoxCollider&>(AddCollider(zone, zoneDef));
    EXPECT_TRUE(box.isTrigger());
    EXPECT_EQ(box.size(), (Vector3{6, 6, 6}));

    RaycastHit hit;
    // The zone spans y from 0 to 6, right across the ray's way to the terrain. If isTrigger were
    // lost, the hit would be the zone's top at y = 6.
    ASSERT_TRUE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, hit));  // the zone is a trigger: the ray goes through
    EXPECT_EQ(hit.collider->gameObject().name, "Terrain");
    EXPECT_NEAR(hit.point.y, 2, 1e-3f);  // the middle point of the grid
}

}  // namespace
}  // namespace physics_test
