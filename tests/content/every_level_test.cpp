// Every shipped level of both modes is completed by the autopilot with every truck, within its
// countdown and without failing; each run prints its completion time and bonus.
#include <cstdio>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "app/autopilot/level_playthrough.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "game/gameplay/game_manager.h"
#include "scenes/build_list.h"
#include "tests/support/engine_fixture.h"

namespace {

// What the menus can store: ten levels a mode, eight trucks in the garage.
constexpr int kLevels = 10;
constexpr int kTrucks = 8;

struct LevelCase {
    bool animal;
    int level;
    int truck;
};

std::string caseName(const LevelCase& c) {
    return std::string(c.animal ? "Animal" : "Cargo") + "Level" + std::to_string(c.level + 1) + "Truck" + std::to_string(c.truck);
}

void PrintTo(const LevelCase& c, std::ostream* os) { *os << caseName(c); }

class EveryLevel : public testsupport::EngineTest, public ::testing::WithParamInterface<LevelCase> {
protected:
    EveryLevel() {
        engine::Debug::SetEchoToStderr(false);
        scenes::RegisterBuildList();
    }
};

TEST_P(EveryLevel, IsCompletedByTheAutopilotWithinItsCountdown) {
    const LevelCase& c = GetParam();
    autopilot::LevelPlan plan;
    plan.animal = c.animal;
    plan.level = c.level;
    plan.truck = c.truck;
    const autopilot::LevelOutcome out = autopilot::PlayLevel(eng, plan);
    std::printf("%-22s %s in %6.1f s of game time (%6.1f s driving), reward %4d $, time bonus %3d $, total %4d $, %d reversals\n",
                caseName(c).c_str(), out.completed ? "completed" : out.failed ? "FAILED" : "GAVE UP", out.gameSeconds,
                out.driveSeconds, out.levelReward, out.bonus, out.total, out.recoveries);
    RecordProperty("game_seconds", std::to_string(out.gameSeconds));
    RecordProperty("bonus", std::to_string(out.bonus));
    ASSERT_FALSE(out.failed) << "the level failed after " << out.gameSeconds << " s of game time";
    ASSERT_TRUE(out.completed) << out.why << " (" << out.gameSeconds << " s of game time)";
    EXPECT_EQ(out.truckShown, c.truck);
    EXPECT_GT(out.timeRemaining, 0) << "completed with the countdown at zero";
    EXPECT_EQ(out.levelReward, 200 * c.level + 200);
    EXPECT_EQ(out.bonus, int(out.timeRemaining));
    EXPECT_EQ(out.total, out.levelReward + out.bonus);
}

std::vector<LevelCase> everyLevelAndTruck() {
    std::vector<LevelCase> cases;
    for (bool animal : {true, false})
        for (int level = 0; level < kLevels; ++level)
            for (int truck = 0; truck < kTrucks; ++truck) cases.push_back({animal, level, truck});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Shipped, EveryLevel, ::testing::ValuesIn(everyLevelAndTruck()),
                         [](const ::testing::TestParamInfo<LevelCase>& p) { return caseName(p.param); });

// The table above covers the whole scene: a level or truck added to the content without a row here
// would go undriven.
class ShippedContent : public testsupport::EngineTest {};

TEST_F(ShippedContent, HasTenLevelsAModeAndEightTrucks) {
    engine::Debug::SetEchoToStderr(false);
    scenes::RegisterBuildList();
    ASSERT_TRUE(engine::SceneManager::LoadScene("Gameplay"));
    eng.RunFrames(2);
    GameManager* manager = GameManager::Instance.get();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->animalLevels.size(), size_t(kLevels));
    EXPECT_EQ(manager->cargoLevels.size(), size_t(kLevels));
    EXPECT_EQ(manager->_playerTrucks.size(), size_t(kTrucks));
}

}  // namespace
