// The shipped level and truck files, the errors a bad one gives, and the ground each level makes:
// the route on the terrain, and a road gentle enough to drive with a load.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/application.h"
#include "scenes/gameplay/level_content.h"
#include "scenes/gameplay/level_terrain.h"

using scenes::GameplayContent;
using scenes::LevelDef;
using scenes::LevelTerrain;

namespace {

const GameplayContent& shipped() {
    // Loaded once and shared by the tests in this process. A failed load is reported in the test
    // that asked first and leaves empty content behind.
    static const GameplayContent content = [] {
        std::string error;
        auto c = scenes::LoadGameplayContent(engine::Application::contentPath, error);
        EXPECT_TRUE(c) << error;
        return c ? *c : GameplayContent{};
    }();
    return content;
}

// A small level that reads; each error case breaks one thing in it.
const char* kGoodLevel = R"({
  "terrain": {"seed": 7, "size": 400, "spacing": 2, "hills": 5, "hillSize": 90, "roughness": 0.4,
              "roadWidth": 8, "shoulder": 8, "maxGrade": 0.07},
  "route": [[-120, -120], [-60, -80], [0, -60], [60, -20], [100, 40], [110, 120]],
  "checkpoints": [120, 250],
  "pickUp": 60,
  "character": {"along": 30, "side": 2},
  "scenery": {"trees": 10, "fences": 2, "buildings": 1, "rocks": 5}
})";

std::string replaced(std::string text, const std::string& from, const std::string& to) {
    // Only the first match is replaced. A `from` that no longer occurs fails the test here, so
    // editing the base text cannot quietly turn an error case into an unchanged, readable level.
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

TEST(LevelContent, EveryShippedLevelAndTruckReads) {
    const GameplayContent& c = shipped();
    // These stop the test on a wrong count, because the loop below indexes ten levels of each
    // mode.
    ASSERT_EQ(c.animal.size(), 10u);
    ASSERT_EQ(c.cargo.size(), 10u);
    ASSERT_EQ(c.trucks.size(), 8u);
    for (int i = 0; i < 10; ++i) {
        EXPECT_FALSE(c.animal[size_t(i)].cargo);
        EXPECT_TRUE(c.cargo[size_t(i)].cargo);
        EXPECT_EQ(c.animal[size_t(i)].index, i);
    }
}

TEST(LevelContent, TheFiveMidCutscenesAreSpreadOverTheAnimalLevels) {
    // The kind's enum value is used directly as the index, so the five kinds must keep the values
    // 0 to 4. Levels without a mid cutscene are skipped.
    int seen[5] = {};
    for (const LevelDef& level : shipped().animal)
        if (level.midCutscene) ++seen[int(level.midCutscene->kind)];
    for (int kind = 0; kind < 5; ++kind) EXPECT_GE(seen[kind], 1) << "mid cutscene kind " << kind;
}

TEST(LevelContent, TheTrucksDifferInWhatTheGarageShows) {
    const auto& trucks = shipped().trucks;
    // Only neighbours in the list are compared: eight trucks make seven pairs. A pair fails when
    // all four figures are equal; one differing figure is enough to pass.
    for (size_t i = 1; i < trucks.size(); ++i) {
        const auto& a = trucks[i - 1].spec;
        const auto& b = trucks[i].spec;
        EXPECT_FALSE(a.topSpeedKmh == b.topSpeedKmh && a.brakeForce == b.brakeForce && a.enginePowerKw == b.enginePowerKw &&
                     a.engineTorque == b.engineTorque)
            << trucks[i].name;
    }
}

TEST(LevelContent, ABadLevelNamesTheFileAndTheField) {
    // `error` is the start of the expected line, not all of it, so cases can leave out wording
    // that follows. `cargo` picks the mode the text is read as, which decides whether a pick-up is
    // required or refused.
    struct Case {
        const char* what;
        std::string text;
        bool cargo;
        std::string error;
    };
    // Some cases depend on the numbers in the base text. z = 190 is inside the 400 m square, which
    // ends at 200, but too near its edge for the road. A pick-up at 125 is 5 m from the checkpoint
    // at 120. The cutscene case also drops the pick-up, since an animal level refuses one. The
    // short road's straight legs add up to about 158 m, which leaves the checkpoint at 250 beyond
    // its end too, yet the route is what must be reported.
    const Case cases[] = {
        {"missing seed", replaced(kGoodLevel, R"("seed": 7, )", ""), true, "level.json: terrain.seed: is missing"},
        {"point off the terrain", replaced(kGoodLevel, "[110, 120]", "[110, 190]"), true, "level.json: route[5]: lies outside the terrain"},
        {"hairpin", replaced(kGoodLevel, "[60, -20]", "[-40, -90]"), true, "level.json: route["},
        {"checkpoint beyond the end", replaced(kGoodLevel, "[120, 250]", "[120, 2500]"), true, "level.json: checkpoints[1]: 2500.0 m is not on the route"},
        {"checkpoints out of order", replaced(kGoodLevel, "[120, 250]", "[250, 120]"), true, "level.json: checkpoints[1]: must lie at least 25 m after"},
        {"pick-up on a checkpoint", replaced(kGoodLevel, R"("pickUp": 60)", R"("pickUp": 125)"), true, "level.json: pickUp: lies within 25 m of a checkpoint"},
        {"cargo level without pick-up", replaced(kGoodLevel, R"("pickUp": 60,)", ""), true, "level.json: pickUp: is missing"},
        {"pick-up in an animal level", kGoodLevel, false, "level.json: pickUp: only cargo levels have a pick-up point"},
        {"unknown cutscene",
         replaced(replaced(kGoodLevel, R"("pickUp": 60,)", ""), R"("character": {"along": 30, "side": 2},)",
                  R"("midCutscene": {"kind": "Picnic", "along": 190},)"),
         false, "level.json: midCutscene.kind: "},
        {"walk too long", replaced(kGoodLevel, R"("along": 30)", R"("along": 80)"), true, "level.json: character.along: the walk"},
        {"road too short", replaced(kGoodLevel, "[60, -20], [100, 40], [110, 120]", "[20, -50]"), true, "level.json: route: is "},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(scenes::ReadLevel(c.text, "level.json", c.cargo, 0, error)) << c.what;
        // Searching backwards from position 0 can match only at the very start, so this tests that
        // the message begins with the expected text.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.what << ": " << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << c.what;
    }
    // The unchanged text has to read, otherwise the refusals above could come from something other
    // than the one change.
    std::string error;
    EXPECT_TRUE(scenes::ReadLevel(kGoodLevel, "level.json", true, 0, error)) << error;
}

TEST(LevelContent, ATruckFileWithoutItsLookIsRefused) {
    std::ifstream in(engine::Application::contentPath / "content" / "trucks" / "farm_pickup.json");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string error;
    EXPECT_TRUE(scenes::ReadTruckVehicle(text, "farm_pickup.json", error)) << error;
    // Only the case of one letter changes, so this also pins that keys are matched by exact case
    // and that a misspelt key is reported as the missing field.
    EXPECT_FALSE(scenes::ReadTruckVehicle(replaced(text, "\"wheelWidth\"", "\"wheelwidth\""), "farm_pickup.json", error));
    EXPECT_EQ(error, "farm_pickup.json: look.wheelWidth: is missing");
}

// Every level, both modes: the ground the builder makes for it.
class LevelGround : public ::testing::TestWithParam<int> {
protected:
    const LevelDef& level() const {
        // Parameters 0 to 9 are the animal levels and 10 to 19 the cargo levels: 13 is cargo[3],
        // which the suite names cargo_4.
        const int i = GetParam();
        return i < 10 ? shipped().animal[size_t(i)] : shipped().cargo[size_t(i - 10)];
    }
};

TEST_P(LevelGround, TheRoadLiesWellInsideTheTerrain) {
    const LevelDef& def = level();
    const LevelTerrain terrain(def);
    // The room left for the centre line once half the road and one shoulder are kept inside the
    // edge: a 400 m terrain with an 8 m road and 8 m shoulder gives 200 - 4 - 8 = 188.
    const float half = def.terrain.size / 2 - def.terrain.roadWidth / 2 - def.terrain.shoulder;
    for (const engine::Vector2& p : terrain.road().samples()) {
        ASSERT_LT(std::fabs(p.x), half) << def.file;
        ASSERT_LT(std::fabs(p.y), half) << def.file;
    }
    // Long enough to be a haul, short enough for the countdown (580 s of play) at a crawl of 15 km/h.
    EXPECT_GT(terrain.road().length(), 500) << def.file;
    // 15 km/h for 580 s covers about 2417 m; the factor 0.8 keeps a fifth of that in hand, so the
    // limit is about 1933 m.
    EXPECT_LT(terrain.road().length(), 580 * 15 / 3.6 * 0.8) << def.file;
}

TEST_P(LevelGround, TheRoadIsGentleAlongAndFlatAcross) {
    const LevelDef& def = level();
    const LevelTerrain terrain(def);
    const float across = terrain.roadHalfWidth() - 0.5f;  // where the wheels run
    float steepest = 0, tilt = 0;
    // Starts 1 m in and stops 1 m short, so that the points behind and ahead both stay on the
    // road.
    for (float s = 1; s + 1 < terrain.road().length(); s += 1) {
        const engine::Vector3 back = terrain.RoadPoint(s - 1), ahead = terrain.RoadPoint(s + 1);
        // The run is measured, not taken as 2 m, because on a bend the straight line between the
        // two points is shorter than the road.
        const float run = std::hypot(ahead.x - back.x, ahead.z - back.z);
        steepest = std::max(steepest, std::fabs(ahead.y - back.y) / run);
        const engine::Vector3 left = terrain.RoadPoint(s, -across), right = terrain.RoadPoint(s, across);
        // The two points lie twice `across` apart. With a half width of 4 m that is 7 m, and the
        // 0.03 allowed below is a height difference of 21 cm.
        tilt = std::max(tilt, std::fabs(right.y - left.y) / (2 * across));
    }
    EXPECT_LE(steepest, def.terrain.maxGrade + 0.01f) << def.file;
    EXPECT_LE(tilt, 0.03f) << def.file;
}

TEST_P(LevelGround, TrucksStandOnLevelGroundAtTheStartThePickUpAndTheFinish) {
    const LevelDef& def = level();
    const LevelTerrain terrain(def);
    // Both stands leave room for the 4 m looked at on either side: from 2 to 10 m at the start,
    // and from 9 to 1 m before the end.
    std::vector<float> stands{6, terrain.road().length() - 5};
    if (def.cargo) stands.push_back(def.pickUp);
    for (float s : stands) {
        // Average grade over the 8 m around the stand; the limit of 0.01 is 8 cm of height from
        // end to end.
        const float rise = std::fabs(terrain.RoadPoint(s + 4).y - terrain.RoadPoint(s - 4).y) / 8;
        EXPECT_LT(rise, 0.01f) << def.file << " at " << s << " m";
    }
}

TEST_P(LevelGround, TheRoadIsDrawnAsRoadWithItsMudPatches) {
    const LevelDef& def = level();
    const LevelTerrain terrain(def);
    const engine::Heightfield& field = *terrain.heightfield();
    // Stops here without ground kinds, since kindAt indexes that array directly.
    ASSERT_TRUE(field.hasGround());
    // Takes the kind of the nearest sample, counted from the terrain's corner, row by row. With 2
    // m spacing and a corner at x = -200, x = 1.2 gives 100.6 and so column 101. There is no range
    // check: the point must lie on the terrain.
    auto kindAt = [&](const engine::Vector3& p) {
        const int c = int(std::round((p.x - terrain.origin().x) / field.spacing));
        const int r = int(std::round((p.z - terrain.origin().z) / field.spacing));
        return field.ground[size_t(r) * size_t(field.columns) + size_t(c)];
    };
    int mud = 0;
    for (float s = 0; s < terrain.road().length(); s += 2) {
        const engine::GroundKind kind = kindAt(terrain.RoadPoint(s));
        EXPECT_TRUE(kind == engine::GroundKind::Road || kind == engine::GroundKind::Mud) << def.file << " at " << s << " m";
        mud += kind == engine::GroundKind::Mud;
    }
    // Holds both ways: a level that asks for mud must show some on the centre line, and one that
    // asks for none must show none.
    EXPECT_EQ(mud > 0, def.terrain.mud > 0) << def.file;
    // Well off the road it is the hills' own ground again.
    EXPECT_NE(kindAt(terrain.RoadPoint(100, def.terrain.roadWidth / 2 + def.terrain.shoulder + 4)), engine::GroundKind::Road) << def.file;
}

// Test names may hold only letters, digits and underscores, and count from 1: 0 becomes animal_1
// and 19 becomes cargo_10.
INSTANTIATE_TEST_SUITE_P(ShippedLevels, LevelGround, ::testing::Range(0, 20), [](const ::testing::TestParamInfo<int>& level) {
    return std::string(level.param < 10 ? "animal_" : "cargo_") + std::to_string(level.param % 10 + 1);
});

}  // namespace
