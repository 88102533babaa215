// The driving commands on the vehicle test scene: press/release, steer, tilt, where and expect-near.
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
#include "packages/vehicle/driving_controls.h"
#include "packages/vehicle/vehicle_controller.h"
#include "scenes/build_list.h"
#include "tests/support/command_fixture.h"
#include "tests/support/engine_fixture.h"

namespace {

using namespace engine;

// Runs driving commands as lists of words against the truck of the vehicle test scene. Two kinds
// of failure are kept apart: run() returns a text when the line itself is malformed, while a well
// formed line returns an empty string and reports through result whether it worked. The tests then
// compare the command's reply with the state of the truck and its controls, stepping the engine
// where the truck has to move.
class DrivingCommandTest : public testsupport::CommandTest {
protected:
    // The scene has to be built before the search, because the found object is dereferenced at
    // once.
    DrivingCommandTest() {
        Debug::SetEchoToStderr(false);
        RegisterDrivingScriptCommands(table);
        scenes::BuildVehicleTest();
        truck = GameObject::Find("Truck")->GetComponent<packages::VehicleController>();
    }

    packages::VehicleController* truck = nullptr;
};

// A row with malformed set is judged by that text alone; its ok and message are not looked at.
struct Line {
    std::vector<std::string> words;
    const char* malformed;  // null: well formed
    bool ok;
    const char* message;    // part of the failure's message, or null
};

class DrivingLineTest : public DrivingCommandTest, public ::testing::WithParamInterface<Line> {};

TEST_P(DrivingLineTest, EachLineIsDoneFailedOrNamedMalformed) {
    const Line& c = GetParam();
    std::string malformed = run(c.words);
    if (c.malformed) {
        EXPECT_NE(malformed.find(c.malformed), std::string::npos) << malformed;
        return;
    }
    // Stops the test here if the line was refused, before result is read for an outcome.
    ASSERT_EQ(malformed, "");
    EXPECT_EQ(result->ok, c.ok) << result->message;
    if (c.message) {
        EXPECT_NE(result->message.find(c.message), std::string::npos) << result->message;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Lines, DrivingLineTest,
    ::testing::Values(Line{{"press", "RaceButton"}, nullptr, true, nullptr},
                      Line{{"release", "BrakeButton"}, nullptr, true, nullptr},
                      Line{{"press", "NoSuchButton"}, nullptr, false, "no object"},
                      Line{{"press", "Truck"}, nullptr, false, "not a driving button"},
                      Line{{"press"}, "usage: press BUTTON", true, nullptr},
                      Line{{"steer", "0.5"}, nullptr, false, "steering mode is \"Arrows\""},
                      Line{{"steer", "1.5"}, "steer:", true, nullptr},
                      Line{{"steer", "nan"}, "steer:", true, nullptr},
                      Line{{"tilt", "-2"}, "tilt:", true, nullptr},
                      Line{{"tilt"}, "usage: tilt VALUE", true, nullptr},
                      Line{{"where", "Nowhere"}, nullptr, false, "no object"},
                      Line{{"expect-near", "Truck", "StartMarker"}, "usage", true, nullptr},
                      Line{{"expect-near", "Truck", "StartMarker", "-1"}, "METERS", true, nullptr},
                      Line{{"expect-near", "Truck", "Ghost", "5"}, nullptr, false, "Ghost"}),
    [](const ::testing::TestParamInfo<Line>& p) { return std::to_string(p.index); });

TEST_F(DrivingCommandTest, PressAndReleaseHoldTheButtonTheTruckReads) {
    ASSERT_EQ(run({"press", "RaceButton"}), "");
    // Read without running a frame: the held button shows in the controls at once, while the speed
    // below needs frames to build up.
    EXPECT_EQ(truck->controls->Read().throttle, 1);
    eng.RunFrames(60);
    EXPECT_GT(truck->speed(), 1.0f);
    ASSERT_EQ(run({"release", "RaceButton"}), "");
    EXPECT_EQ(truck->controls->Read().throttle, 0);
    // A hidden button cannot be pressed.
    GameObject::Find("DriveControls")->SetActive(false);
    // The line is well formed, so run() returns an empty string and the refusal appears only in
    // result.
    ASSERT_EQ(run({"press", "RaceButton"}), "");
    EXPECT_FALSE(result->ok);
    EXPECT_EQ(result->message, "the button is hidden");
}

TEST_F(DrivingCommandTest, SteerAndTiltTurnTheirControlInTheirMode) {
    packages::DrivingControls::SetMode(packages::SteeringMode::SteeringWheel);
    ASSERT_EQ(run({"steer", "-0.5"}), "");
    EXPECT_TRUE(result->ok) << result->message;
    EXPECT_EQ(truck->controls->Read().steer, -0.5f);
    // The command fails in this mode but still stores its value, which is why the switch to Tilt
    // below reads 1 without a second tilt.
    ASSERT_EQ(run({"tilt", "1"}), "");
    EXPECT_FALSE(result->ok) << "tilt does not steer in the wheel mode";
    packages::DrivingControls::SetMode(packages::SteeringMode::Tilt);
    EXPECT_EQ(truck->controls->Read().steer, 1.0f) << "the tilt value was kept";
    // No command has run since the switch to Tilt, so the reply still names the wheel mode.
    EXPECT_EQ(reply["mode"], "Steer");
}

TEST_F(DrivingCommandTest, WhereRepliesPositionRotationAndSpeedAndExpectNearMeasures) {
    ASSERT_EQ(run({"press", "RaceButton"}), "");
    // The truck must get more than a metre along z: the limit z - 1 used below would otherwise be
    // negative, and expect-near refuses a negative distance as malformed.
    eng.RunFrames(120);
    ASSERT_EQ(run({"where", "Truck"}), "");
    ASSERT_TRUE(result->ok);
    ASSERT_TRUE(reply["position"].is_array());
    EXPECT_NEAR(reply["position"][2].get<double>(), truck->transform().position().z, 1e-3);
    EXPECT_EQ(reply["rotation"].size(), 3u);
    EXPECT_NEAR(reply["speed"].get<double>(), truck->speed(), 1e-3);
    EXPECT_NEAR(reply["speedKmh"].get<double>(), truck->speedKmh(), 1e-2);

    const float z = truck->transform().position().z;
    // The limits z + 1 and z - 1 bracket the real distance. This works while the truck drives
    // nearly straight along z and the marker stands close to z = 0; moving either in the scene
    // breaks the test.
    ASSERT_EQ(run({"expect-near", "Truck", "StartMarker", std::to_string(z + 1)}), "");
    EXPECT_TRUE(result->expectation);
    EXPECT_TRUE(result->ok);
    ASSERT_EQ(run({"expect-near", "Truck", "StartMarker", std::to_string(z - 1)}), "");
    EXPECT_FALSE(result->ok);
    // The measured distance is in the reply even when the expectation fails.
    EXPECT_GT(reply["distance"].get<double>(), z - 1);
}

}  // namespace
