// The play-script command `walk X Y`: pushes the character's stick, names a wrong word, fails when it cannot.
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/commands/command_groups.h"
#include "app/script_commands.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/physics/collider.h"
#include "packages/character/character_factory.h"
#include "packages/character/third_person_character.h"
#include "packages/character/virtual_joystick.h"
#include "tests/support/command_fixture.h"
#include "tests/support/engine_fixture.h"

namespace {

using namespace engine;

// Runs `walk` through the fixture's command table and watches the stick and the player. Two
// outcomes are kept apart: run() returns the reason a line is malformed, empty if it is well
// formed, while result says whether a well-formed command could be carried out. Scene() must come
// before a test touches player or stick.
class WalkCommandTest : public testsupport::CommandTest {
protected:
    WalkCommandTest() {
        Debug::SetEchoToStderr(false);
        RegisterWalkingScriptCommands(table);
    }

    // Flat ground and the player on it, its stick on an object of its own.
    void Scene() {
        auto& ground = GameObject::Create("Ground");
        // The box is 1 thick, so centring it at -0.5 puts its top at y = 0, just under the
        // player's start at 0.05.
        ground.transform().SetPosition({0, -0.5f, 0});
        ground.AddComponent<BoxCollider>().SetSize({100, 1, 100});
        packages::CharacterDef def;
        def.position = {0, 0.05f, 0};
        player = &packages::CreateCharacter(def);
        stick = &GameObject::Create("WalkControls").AddComponent<packages::VirtualJoystick>();
        // The character reaches its stick through this pointer alone, which lets a test hide the
        // stick or unlink it while the player stays active.
        player->GetComponent<packages::ThirdPersonCharacter>()->joystick = stick;
    }

    GameObject* player = nullptr;
    packages::VirtualJoystick* stick = nullptr;
};

TEST_F(WalkCommandTest, WalkPushesTheStickAndWalkZeroZeroStops) {
    Scene();
    ASSERT_EQ(run({"walk", "0", "1"}), "");
    EXPECT_TRUE(result->ok);
    EXPECT_EQ(reply["character"], "Player");
    EXPECT_EQ(stick->raw(), (Vector2{0, 1}));
    eng.RunFrames(60);
    // Kept so that the stop can be checked: after `walk 0 0` another 60 frames must not move the
    // player on.
    float walked = player->transform().position().z;
    EXPECT_NEAR(walked, 3, 0.1f);
    ASSERT_EQ(run({"walk", "0", "0"}), "");
    eng.RunFrames(60);
    EXPECT_NEAR(player->transform().position().z, walked, 1e-4f);
    // The length of (-1, -0.5) is about 1.118; dividing both axes by it gives -0.8944 and -0.4472,
    // so the direction is kept.
    ASSERT_EQ(run({"walk", "-1", "-0.5"}), "");
    // Each axis is in range, together they point past the ring: the handle stops at its edge.
    EXPECT_NEAR(stick->raw().x, -0.8944f, 1e-4f);
    EXPECT_NEAR(stick->raw().y, -0.4472f, 1e-4f);
}

struct BadLine {
    std::vector<std::string> words;
    const char* reason;  // part of the malformed-line reason
};

TEST_F(WalkCommandTest, AMalformedWalkNamesTheWrongWord) {
    Scene();
    const BadLine lines[] = {
        {{"walk"}, "usage: walk X Y"},
        {{"walk", "1"}, "usage: walk X Y"},
        {{"walk", "0", "1", "2"}, "usage: walk X Y"},
        {{"walk", "1.5", "0"}, "walk: X 1.5 is out of range (at most 1)"},
        {{"walk", "0", "-2"}, "walk: Y -2 is out of range (at least -1)"},
        {{"walk", "nan", "0"}, "walk: X \"nan\" is not a number"},
        {{"walk", "0", "inf"}, "walk: Y \"inf\" is not a number"},
        {{"walk", "left", "0"}, "walk: X \"left\" is not a number"},
    };
    for (const BadLine& line : lines) {
        // The whole reason is compared, so the axis letter and the limit must match too.
        EXPECT_EQ(run(line.words), line.reason) << line.reason;
        // The rows share one scene and the stick starts at rest, so a refused line that moved it
        // would show here.
        EXPECT_EQ(stick->raw(), (Vector2{0, 0})) << line.reason;
    }
}

// The three steps build on each other: no character, then a hidden stick, then no stick linked.
// Each line is well formed, so run() returns empty and the failure appears in result.
TEST_F(WalkCommandTest, WalkFailsWithoutACharacterOrWhileItsControlsAreHidden) {
    ASSERT_EQ(run({"walk", "0", "1"}), "");
    EXPECT_FALSE(result->ok);
    EXPECT_EQ(result->message, "no character in the scene");

    Scene();
    stick->gameObject().SetActive(false);
    ASSERT_EQ(run({"walk", "0", "1"}), "");
    EXPECT_FALSE(result->ok);
    EXPECT_EQ(result->message, "the walking controls are hidden");

    // The stick's object still exists and is still hidden, yet the message changes, because the
    // missing link is what gets reported.
    player->GetComponent<packages::ThirdPersonCharacter>()->joystick = nullptr;
    ASSERT_EQ(run({"walk", "0", "1"}), "");
    EXPECT_FALSE(result->ok);
    EXPECT_EQ(result->message, "the character has no walking controls");
}

}  // namespace
