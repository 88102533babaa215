// Truck files: the shipped truck reads, and a missing or wrong field stops with one line naming the file and field.
#include <gtest/gtest.h>


#include "engine/application.h"
#include "packages/vehicle/truck_spec.h"

namespace {

using packages::LoadTruckSpec;
using packages::ReadTruckSpec;

// Reads truck descriptions from JSON text and from disk, and checks both the values and the error
// text. This small valid truck is the base: it is read as it stands to check values and defaults,
// and Edited() breaks it in one way for each bad-field case. Those cases match exact pieces of
// this text, including its spacing and line breaks, so a change of layout here means changing them
// too. A failed read returns an empty result and leaves one line in the error string.
const char* kTruck = R"({
  "name": "Test Truck", "mass": 2000, "topSpeedKmh": 60, "enginePowerKw": 100, "engineTorque": 4000,
  "brakeForce": 15000, "steerAngle": 30, "bodySize": [2, 1, 5],
  "suspension": {"restLength": 0.4, "travel": 0.25, "stiffness": 50000, "dampingCompression": 4000, "dampingRelaxation": 6000},
  "wheels": [
    {"position": [-1, 0, 2], "radius": 0.45, "steer": true, "drive": false},
    {"position": [1, 0, 2], "radius": 0.45, "steer": true, "drive": false},
    {"position": [-1, 0, -2], "radius": 0.45, "steer": false, "drive": true},
    {"position": [1, 0, -2], "radius": 0.45, "steer": false, "drive": true}
  ]
})";

// The test truck with `from` replaced by `to` (the first occurrence, or every one).
std::string Edited(const std::string& from, const std::string& to, bool all = false) {
    std::string text = kTruck;
    size_t at = text.find(from);
    // Without this check a piece that no longer matches would pass an unbroken truck to the
    // reader. It is an EXPECT because an ASSERT cannot be used in a function that returns a value.
    EXPECT_NE(at, std::string::npos) << from;
    while (at != std::string::npos) {
        text.replace(at, from.size(), to);
        // The search goes on behind the inserted text, so a replacement that contains the searched
        // piece is not replaced again without end.
        at = all ? text.find(from, at + to.size()) : std::string::npos;
    }
    return text;
}

TEST(TruckSpecTest, TheShippedTruckReadsWithEveryFieldInRange) {
    std::string error;
    auto spec = LoadTruckSpec(engine::Application::contentPath / "content" / "trucks" / "farm_truck.json", error);
    ASSERT_TRUE(spec) << error;
    EXPECT_EQ(spec->name, "Farm Truck");
    EXPECT_EQ(spec->wheels.size(), 4u);
    EXPECT_GT(spec->mass, 0);
}

TEST(TruckSpecTest, OptionalFieldsKeepTheirDefaultsAndGivenOnesAreRead) {
    std::string error;
    auto spec = ReadTruckSpec(kTruck, "test.json", error);
    ASSERT_TRUE(spec) << error;
    EXPECT_EQ(spec->mass, 2000);
    // The file gives km/h and topSpeed() gives m/s: 60 / 3.6 = 16.67.
    EXPECT_NEAR(spec->topSpeed(), 60 / 3.6f, 1e-4f);
    EXPECT_EQ(spec->handbrakeForce, spec->brakeForce) << "the handbrake defaults to the brake";
    // Comparing with a fresh TruckSpec keeps the test valid when the default itself is changed.
    EXPECT_EQ(spec->reverseSpeedKmh, packages::TruckSpec{}.reverseSpeedKmh);
    EXPECT_EQ(spec->wheels[2].position.z, -2);
    EXPECT_TRUE(spec->wheels[0].steer);
    EXPECT_TRUE(spec->wheels[3].drive);
    EXPECT_EQ(spec->suspension.stiffness, 50000);
}

// One way to break the truck text, and the field that the error must name.
struct BadField {
    const char* from;
    const char* to;
    const char* field;  // what the one line names after the file
    bool all = false;   // replace every occurrence
};

class TruckSpecBadFieldTest : public ::testing::TestWithParam<BadField> {};

TEST_P(TruckSpecBadFieldTest, StopsWithOneLineNamingTheFileAndTheField) {
    const BadField& c = GetParam();
    std::string error;
    // The text is handed in directly, and the path serves as the name that the message must start
    // with.
    EXPECT_FALSE(ReadTruckSpec(Edited(c.from, c.to, c.all), "content/trucks/bad.json", error));
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    // Searching backwards from position 0 can match just at the start, so this checks that the
    // line begins with the file and the field.
    EXPECT_EQ(error.rfind(std::string("content/trucks/bad.json: ") + c.field, 0), 0u) << error;
}

// The wheels[2] case includes the start of the next wheel, which tells the third wheel from the
// last one. The case before the last closes the array early and moves three wheels into another
// key, leaving one. The last case needs every occurrence replaced, so that no wheel steers.
INSTANTIATE_TEST_SUITE_P(
    Fields, TruckSpecBadFieldTest,
    ::testing::Values(BadField{"\"mass\": 2000,", "", "mass"},                      // missing
                      BadField{"\"mass\": 2000", "\"mass\": -5", "mass"},             // out of range
                      BadField{"\"topSpeedKmh\": 60", "\"topSpeedKmh\": \"fast\"", "topSpeedKmh"},
                      BadField{"\"steerAngle\": 30", "\"steerAngle\": 120", "steerAngle"},
                      BadField{"\"bodySize\": [2, 1, 5]", "\"bodySize\": [2, 1]", "bodySize"},
                      BadField{"\"stiffness\": 50000", "\"stiffness\": 0", "suspension.stiffness"},
                      BadField{"\"radius\": 0.45, \"steer\": false, \"drive\": true},\n    {",
                               "\"radius\": -1, \"steer\": false, \"drive\": true},\n    {", "wheels[2].radius"},
                      BadField{"[1, 0, -2], \"radius\": 0.45, \"steer\": false, \"drive\": true}",
                               "[1, 0, -2], \"radius\": 0.45, \"steer\": false}", "wheels[3].drive"},
                      BadField{"\"steer\": true, \"drive\": false},\n    {\"position\": [1, 0, 2]", "\"steer\": true, \"drive\": false}],\"x\":[{\"position\": [1, 0, 2]", "wheels"},
                      BadField{"\"steer\": true", "\"steer\": false", "wheels", true}),
    [](const ::testing::TestParamInfo<BadField>& p) { return std::to_string(p.index); });

// A file that cannot be opened has no field to name, so the path is enough, anywhere in the line.
TEST(TruckSpecTest, AMissingFileIsOneLineNamingIt) {
    std::string error;
    EXPECT_FALSE(LoadTruckSpec("/nonexistent/trucks/none.json", error));
    EXPECT_NE(error.find("/nonexistent/trucks/none.json"), std::string::npos);
}

}  // namespace
